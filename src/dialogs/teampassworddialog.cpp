/*
 * Builds a small modal prompt with a password box and runs it through the host. The constructor
 * fixes the wording, and ask() turns the host's result and the box's text into an optional
 * password, so a caller has a single empty case to handle.
 */
#include "dialogs/teampassworddialog.h"

#include "dialogs/dialoghost.h"
#include "dialogs/okcancelbuttons.h"
#include "ui/fonts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

TeamPasswordDialog::TeamPasswordDialog(DialogHost &host, const QString &source, const QString &user, bool kept)
    : QDialog(host.ownerWindow()), m_host(host), m_prompt(new QLabel(this)), m_passwordEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("teamPasswordDialog"));
    setWindowTitle(QStringLiteral("团队回复库"));
    // Both values go in with one arg() call, so a user name that itself contains "%2" is not
    // replaced by the source.
    QString text = QStringLiteral("请输入 %1 在团队回复库\n%2\n的密码（应用密码）：").arg(user, source);
    if (!kept)
        text += QStringLiteral("\n\n本机没有系统密码库：密码不会保存，下次启动时会再次询问。");
    m_prompt->setObjectName(QStringLiteral("teamPasswordPrompt"));
    m_prompt->setText(text);
    m_passwordEdit->setObjectName(QStringLiteral("teamPasswordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setAccessibleName(QStringLiteral("团队库密码"));
    QDialogButtonBox *buttons = okCancelButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_passwordEdit);
    layout->addWidget(buttons);
    setFont(ui::chineseFont(9));
}

std::optional<QString> TeamPasswordDialog::ask()
{
    // OK on an empty box counts as a cancel. The text is not trimmed, so blanks typed in a
    // password are kept.
    if (m_host.runDialog(*this) != QDialog::Accepted || m_passwordEdit->text().isEmpty())
        return std::nullopt;
    return m_passwordEdit->text();
}

} // namespace dialogs
