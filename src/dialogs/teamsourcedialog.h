// "团队回复库…": the team library this desk receives: a WebDAV/HTTPS URL
// with a user name and app password, or a folder path. An empty source
// ends the subscription. The password box never shows what is typed; where
// there is no secret store the dialog says the password is not kept.
#pragma once

#include <QDialog>

class QLineEdit;

namespace dialogs {

class TeamSourceDialog : public QDialog
{
    Q_OBJECT
public:
    // Opens on the source and user in use; kept tells whether a password
    // typed will be kept in the system's secret store.
    TeamSourceDialog(const QString &source, const QString &user, bool kept, QWidget *parent = nullptr);

    QString source() const;
    QString user() const;
    QString password() const;

private:
    QLineEdit *m_sourceEdit;
    QLineEdit *m_userEdit;
    QLineEdit *m_passwordEdit;
};

} // namespace dialogs
