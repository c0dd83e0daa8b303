/*
 * Builds the settings form and hands back what the user left in it, applying nothing itself. The
 * constructor creates the widgets and fills in the hotkey and tray state; the two offer methods
 * load the window rule and sending parts, so they have to run before the user sees the dialog. OK
 * and Cancel only close it with accepted or rejected. The getters read the widgets directly, so
 * they work after closing as long as the dialog object exists, and they answer the same way after
 * a cancel: the caller has to check the result first.
 */
#include "dialogs/desktopsettingsdialog.h"

#include "dialogs/dialoggeometry.h"
#include "dialogs/hotkeyfield.h"
#include "dialogs/pastekeyeditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

// `canGrab` is moved into the hotkey field, which calls it for each combination that passes the
// field's own rule.
DesktopSettingsDialog::DesktopSettingsDialog(QKeyCombination hotkey, bool trayIcon, bool trayAvailable,
                                             std::function<bool(QKeyCombination)> canGrab, QWidget *parent)
    : QDialog(parent, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("DesktopSettingsDialog"));
    setWindowTitle(QStringLiteral("设置"));

    auto *hotkeyLabel = new QLabel(QStringLiteral("呼出窗口的快捷键："), this);
    m_hotkeyField = new HotkeyField(std::move(canGrab), this);
    m_hotkeyField->setObjectName(QStringLiteral("hotkeyEdit"));
    m_hotkeyField->setAccessibleName(QStringLiteral("呼出窗口的快捷键"));
    m_hotkeyField->setHotkey(hotkey);
    hotkeyLabel->setBuddy(m_hotkeyField);
    m_noHotkeyButton = new QPushButton(QStringLiteral("不用快捷键"), this);
    m_noHotkeyButton->setObjectName(QStringLiteral("noHotkeyButton"));
    // Push buttons in a QDialog are auto-default, so Enter would press this one while it has the
    // focus. Turning that off leaves Enter to the OK button.
    m_noHotkeyButton->setAutoDefault(false);
    // Qt::Key_unknown is the stored value for no hotkey. setHotkey() also emits accepted(), so a
    // refusal message still showing disappears.
    connect(m_noHotkeyButton, &QPushButton::clicked, this,
            [this] { m_hotkeyField->setHotkey(QKeyCombination(Qt::Key_unknown)); });
    auto *hotkeyHint = new QLabel(QStringLiteral("在框中按下组合键，如 Ctrl+Alt+V；Esc 取消"), this);
    m_hotkeyMessage = new QLabel(this);
    m_hotkeyMessage->setObjectName(QStringLiteral("hotkeyMessage"));
    m_hotkeyMessage->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_hotkeyMessage->hide();
    // A refusal only shows its reason; the field keeps its former hotkey, and OK stays enabled.
    connect(m_hotkeyField, &HotkeyField::refused, this, [this](const QString &why) {
        m_hotkeyMessage->setText(why);
        m_hotkeyMessage->show();
    });
    connect(m_hotkeyField, &HotkeyField::accepted, m_hotkeyMessage, &QLabel::hide);

    m_trayCheck = new QCheckBox(QStringLiteral("在系统托盘显示图标"), this);
    m_trayCheck->setObjectName(QStringLiteral("trayCheck"));
    m_trayCheck->setChecked(trayIcon);
    m_trayNote = new QLabel(noTrayNote(), this);
    m_trayNote->setObjectName(QStringLiteral("trayNote"));
    m_trayNote->setWordWrap(true);
    m_trayNote->setVisible(!trayAvailable);

    m_ruleCheck = new QCheckBox(QStringLiteral("安装 KWin 窗口规则：窗口保持在最前，不取走聊天窗口的焦点"), this);
    m_ruleCheck->setObjectName(QStringLiteral("windowRuleCheck"));
    // Hidden until offerWindowRule() shows it, so installWindowRule() answers false if no rule was
    // ever offered.
    m_ruleCheck->hide();

    auto *sending = new QGroupBox(QStringLiteral("发送"), this);
    m_pasteKeys = new PasteKeyEditor(sending);
    // Gives pasteKeys() a table to return even if offerSendSettings() is never called.
    m_pasteKeys->setTable(send::PasteKeyTable::defaults());
    m_pasteKeys->setMinimumWidth(480);
    m_frequentCheck = new QCheckBox(QStringLiteral("显示“常用”标签：最常发送的 20 条回复"), sending);
    m_frequentCheck->setObjectName(QStringLiteral("frequentTabCheck"));
    auto *sendingLayout = new QVBoxLayout(sending);
    sendingLayout->addWidget(m_pasteKeys);
    sendingLayout->addWidget(m_frequentCheck);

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
    grid->addWidget(m_hotkeyField, 0, 1);
    grid->addWidget(m_noHotkeyButton, 0, 2);
    grid->addWidget(hotkeyHint, 1, 1, 1, 2);
    // Hidden widgets take no room in the grid, so the rows of the message, the tray note and the
    // rule box close up until they are shown.
    grid->addWidget(m_hotkeyMessage, 2, 1, 1, 2);
    grid->addWidget(m_trayCheck, 3, 0, 1, 3);
    grid->addWidget(m_trayNote, 4, 0, 1, 3);
    grid->addWidget(m_ruleCheck, 5, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(sending);
    layout->addLayout(buttons);
    // With the focus the field starts capturing, so a combination can be pressed at once. It also
    // means that the first Esc only ends the capture and the next one cancels the dialog.
    m_hotkeyField->setFocus();
}

QString DesktopSettingsDialog::noTrayNote()
{
    return QStringLiteral("此桌面现在没有系统托盘；托盘启动后图标会自动出现。");
}

// The last accepted hotkey: if Ctrl+Alt+V was set and another combination was then refused, this
// is still Ctrl+Alt+V.
QKeyCombination DesktopSettingsDialog::hotkey() const
{
    return m_hotkeyField->hotkey();
}

// The wish, not the present state: the box can be ticked while the desktop has no tray.
bool DesktopSettingsDialog::trayIcon() const
{
    return m_trayCheck->isChecked();
}

// Each call sets the box afresh, dropping a tick the user made before it.
void DesktopSettingsDialog::offerWindowRule(platform::WindowRule rule)
{
    m_ruleCheck->setVisible(rule != platform::WindowRule::NotOffered);
    const bool installed = rule == platform::WindowRule::Installed;
    m_ruleCheck->setChecked(installed);
    m_ruleCheck->setEnabled(!installed);
    m_ruleCheck->setToolTip(installed ? QStringLiteral("KWin 窗口规则已安装")
                                      : QStringLiteral("写入 ~/.config/kwinrulesrc 并让 KWin 重新读取窗口规则"));
}

// True only for a tick the user made: an installed rule is ticked too, but its box is disabled.
// isHidden() is used because isVisible() turns false for every child once the dialog closes, which
// would lose the answer.
bool DesktopSettingsDialog::installWindowRule() const
{
    return !m_ruleCheck->isHidden() && m_ruleCheck->isEnabled() && m_ruleCheck->isChecked();
}

// An empty note clears one set by an earlier call.
void DesktopSettingsDialog::offerSendSettings(const send::PasteKeyTable &pasteKeys, bool frequentTab, bool programKnown)
{
    m_pasteKeys->setTable(pasteKeys);
    m_pasteKeys->setNote(programKnown ? QString() : PasteKeyEditor::unknownProgramNote());
    m_frequentCheck->setChecked(frequentTab);
}

send::PasteKeyTable DesktopSettingsDialog::pasteKeys() const
{
    return m_pasteKeys->table();
}

bool DesktopSettingsDialog::frequentTab() const
{
    return m_frequentCheck->isChecked();
}

} // namespace dialogs
