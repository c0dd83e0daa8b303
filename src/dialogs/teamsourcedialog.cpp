/*
 * Edits the team library settings in a form and hands them back as one value. The constructor
 * fills the boxes from the setup, apart from the password box, which starts empty because the
 * setup carries no password. ask() runs the dialog through the host and, after OK, has choice()
 * read the widgets. Nothing is checked or stored here: a reason for refusing an earlier choice
 * comes in through the setup and is shown in red.
 */
#include "dialogs/teamsourcedialog.h"

#include "dialogs/dialoghost.h"
#include "dialogs/okcancelbuttons.h"
#include "ui/fonts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

TeamSourceDialog::TeamSourceDialog(DialogHost &host, const TeamSourceSetup &setup)
    : QDialog(host.ownerWindow()), m_host(host), m_sourceEdit(new QLineEdit(setup.source, this)),
      m_userEdit(new QLineEdit(setup.user, this)), m_passwordEdit(new QLineEdit(this)),
      m_noPassword(new QCheckBox(QStringLiteral("无密码"), this)), m_caEdit(new QLineEdit(setup.caFile, this))
{
    setObjectName(QStringLiteral("teamSourceDialog"));
    setWindowTitle(QStringLiteral("团队回复库"));
    m_sourceEdit->setObjectName(QStringLiteral("teamSourceEdit"));
    m_sourceEdit->setPlaceholderText(
        QStringLiteral("https://cloud.example.com/remote.php/dav/files/USER/team-replies/"));
    m_userEdit->setObjectName(QStringLiteral("teamUserEdit"));
    m_passwordEdit->setObjectName(QStringLiteral("teamPasswordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_noPassword->setObjectName(QStringLiteral("teamNoPassword"));
    m_noPassword->setToolTip(QStringLiteral("公开分享（如 Nextcloud 公开链接，用户名填分享令牌）不需要密码"));
    // Ticking the box wipes a password already typed and locks the field, so the two cannot
    // contradict each other. Unticking only unlocks the field; the wiped text does not come back.
    connect(m_noPassword, &QCheckBox::toggled, this, [this](bool none) {
        if (none)
            m_passwordEdit->clear();
        m_passwordEdit->setEnabled(!none);
    });
    m_caEdit->setObjectName(QStringLiteral("teamCaEdit"));
    m_caEdit->setPlaceholderText(QStringLiteral("自建的 https 服务器：其证书机构的文件（PEM 或 DER）"));
    auto *browse = new QPushButton(QStringLiteral("浏览…"), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("证书机构文件"), m_caEdit->text(),
                                         QStringLiteral("证书 (*.pem *.crt *.cer *.der);;所有文件 (*)"));
        // A cancelled file dialog returns an empty string, and the path entered before then stays.
        if (!file.isEmpty())
            m_caEdit->setText(file);
    });
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_passwordEdit, 1);
    passwordRow->addWidget(m_noPassword);
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(m_caEdit, 1);
    caRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("地址或文件夹："), m_sourceEdit);
    form->addRow(QStringLiteral("用户名："), m_userEdit);
    form->addRow(QStringLiteral("应用密码："), passwordRow);
    form->addRow(QStringLiteral("证书机构文件："), caRow);
    auto *problem = new QLabel(setup.problem, this);
    problem->setObjectName(QStringLiteral("teamSourceProblem"));
    problem->setStyleSheet(QStringLiteral("color: red"));
    problem->setWordWrap(true);
    // Hidden when there is no problem, so the layout leaves no gap for an empty label.
    problem->setVisible(!setup.problem.isEmpty());
    auto *note = new QLabel(setup.kept ? QStringLiteral("密码保存在系统密码库中。留空地址则不再接收团队库。")
                                       : QStringLiteral("本机没有系统密码库：密码不会保存，下次启动时会再次询问。"
                                                        "留空地址则不再接收团队库。"),
                            this);
    note->setObjectName(QStringLiteral("teamSourceNote"));
    note->setWordWrap(true);
    QDialogButtonBox *buttons = okCancelButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setFont(ui::chineseFont(9));
    // The height comes from the size hint, so this has to follow the layout and the font, which
    // both change it.
    resize(560, sizeHint().height());
}

// Reads the boxes as they stand. Blanks around the source, user and CA file are dropped, so a
// source of only blanks becomes empty, which ends the subscription. The password is taken exactly
// as typed, since a blank may belong to it.
TeamSourceChoice TeamSourceDialog::choice() const
{
    TeamSourceChoice chosen{m_sourceEdit->text().trimmed(), m_userEdit->text().trimmed(), m_caEdit->text().trimmed(),
                            TeamPassword::Unchanged, QString()};
    // An empty password box is ambiguous, so the check box is tested first: ticked gives None,
    // unticked with an empty box gives Unchanged, and unticked with "abc" gives Typed with typed
    // set to "abc".
    if (m_noPassword->isChecked()) {
        chosen.password = TeamPassword::None;
    } else if (!m_passwordEdit->text().isEmpty()) {
        chosen.password = TeamPassword::Typed;
        chosen.typed = m_passwordEdit->text();
    }
    return chosen;
}

std::optional<TeamSourceChoice> TeamSourceDialog::ask()
{
    if (m_host.runDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return choice();
}

} // namespace dialogs
