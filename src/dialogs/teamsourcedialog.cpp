#include "dialogs/teamsourcedialog.h"

#include "dialogs/okcancelbuttons.h"
#include "ui/fonts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

TeamSourceDialog::TeamSourceDialog(const QString &source, const QString &user, bool kept, QWidget *parent)
    : QDialog(parent), m_sourceEdit(new QLineEdit(source, this)), m_userEdit(new QLineEdit(user, this)),
      m_passwordEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("teamSourceDialog"));
    setWindowTitle(QStringLiteral("团队回复库"));
    m_sourceEdit->setObjectName(QStringLiteral("teamSourceEdit"));
    m_sourceEdit->setPlaceholderText(
        QStringLiteral("https://cloud.example.com/remote.php/dav/files/USER/team-replies/"));
    m_userEdit->setObjectName(QStringLiteral("teamUserEdit"));
    m_passwordEdit->setObjectName(QStringLiteral("teamPasswordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("地址或文件夹："), m_sourceEdit);
    form->addRow(QStringLiteral("用户名："), m_userEdit);
    form->addRow(QStringLiteral("应用密码："), m_passwordEdit);
    auto *note = new QLabel(kept ? QStringLiteral("密码保存在系统密码库中。留空地址则不再接收团队库。")
                                 : QStringLiteral("本机没有系统密码库：密码不会保存，下次启动时会再次询问。"
                                                  "留空地址则不再接收团队库。"),
                            this);
    note->setObjectName(QStringLiteral("teamSourceNote"));
    note->setWordWrap(true);
    QDialogButtonBox *buttons = okCancelButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setFont(ui::chineseFont(9));
    resize(520, sizeHint().height());
}

QString TeamSourceDialog::source() const
{
    return m_sourceEdit->text().trimmed();
}

QString TeamSourceDialog::user() const
{
    return m_userEdit->text().trimmed();
}

QString TeamSourceDialog::password() const
{
    return m_passwordEdit->text();
}

} // namespace dialogs
