#include "dialogs/desktopsettingsdialog.h"

#include "dialogs/dialoggeometry.h"
#include "platform/globalhotkey.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

DesktopSettingsDialog::DesktopSettingsDialog(QKeyCombination hotkey, bool trayIcon, bool trayAvailable, QWidget *parent)
    : QDialog(parent, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("DesktopSettingsDialog"));
    setWindowTitle(QStringLiteral("设置"));

    auto *hotkeyLabel = new QLabel(QStringLiteral("呼出窗口的快捷键："), this);
    m_hotkeyEdit = new QKeySequenceEdit(this);
    m_hotkeyEdit->setObjectName(QStringLiteral("hotkeyEdit"));
    m_hotkeyEdit->setAccessibleName(QStringLiteral("呼出窗口的快捷键"));
    if (hotkey.key() != Qt::Key_unknown)
        m_hotkeyEdit->setKeySequence(QKeySequence(hotkey));
    hotkeyLabel->setBuddy(m_hotkeyEdit);
    connect(m_hotkeyEdit, &QKeySequenceEdit::keySequenceChanged, this, [this] { keepOneCombination(); });
    m_noHotkeyButton = new QPushButton(QStringLiteral("不用快捷键"), this);
    m_noHotkeyButton->setObjectName(QStringLiteral("noHotkeyButton"));
    m_noHotkeyButton->setAutoDefault(false);
    connect(m_noHotkeyButton, &QPushButton::clicked, m_hotkeyEdit, &QKeySequenceEdit::clear);

    m_trayCheck = new QCheckBox(QStringLiteral("在系统托盘显示图标"), this);
    m_trayCheck->setObjectName(QStringLiteral("trayCheck"));
    m_trayCheck->setChecked(trayIcon);
    m_trayCheck->setEnabled(trayAvailable);
    if (!trayAvailable)
        m_trayCheck->setToolTip(QStringLiteral("此桌面没有系统托盘"));

    m_ruleCheck = new QCheckBox(QStringLiteral("安装 KWin 窗口规则：窗口保持在最前，不取走聊天窗口的焦点"), this);
    m_ruleCheck->setObjectName(QStringLiteral("windowRuleCheck"));
    m_ruleCheck->hide();

    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(hotkeyLabel, 0, 0);
    grid->addWidget(m_hotkeyEdit, 0, 1);
    grid->addWidget(m_noHotkeyButton, 0, 2);
    grid->addWidget(m_trayCheck, 1, 0, 1, 3);
    grid->addWidget(m_ruleCheck, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void DesktopSettingsDialog::keepOneCombination()
{
    const QKeySequence sequence = m_hotkeyEdit->keySequence();
    if (sequence.count() > 1)
        m_hotkeyEdit->setKeySequence(QKeySequence(sequence[0]));
}

QKeyCombination DesktopSettingsDialog::hotkey() const
{
    const QKeySequence sequence = m_hotkeyEdit->keySequence();
    if (sequence.isEmpty())
        return QKeyCombination(Qt::Key_unknown);
    return platform::hotkeyFromText(platform::hotkeyText(sequence[0]));
}

bool DesktopSettingsDialog::trayIcon() const
{
    return m_trayCheck->isChecked();
}

void DesktopSettingsDialog::offerWindowRule(platform::WindowRule rule)
{
    m_ruleCheck->setVisible(rule != platform::WindowRule::NotOffered);
    const bool installed = rule == platform::WindowRule::Installed;
    m_ruleCheck->setChecked(installed);
    m_ruleCheck->setEnabled(!installed);
    m_ruleCheck->setToolTip(installed ? QStringLiteral("KWin 窗口规则已安装")
                                      : QStringLiteral("写入 ~/.config/kwinrulesrc 并让 KWin 重新读取窗口规则"));
}

bool DesktopSettingsDialog::installWindowRule() const
{
    return !m_ruleCheck->isHidden() && m_ruleCheck->isEnabled() && m_ruleCheck->isChecked();
}

} // namespace dialogs
