// Asks for the team library's password: at start, when the system's secret
// store holds none for the source, or when there is no secret store at all
// (then it says so: the password is not kept and is asked for again at
// the next start). The password box never shows what is typed.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace dialogs {

class TeamPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    // source and user name the library; kept tells whether the password
    // will be kept in the secret store.
    TeamPasswordDialog(const QString &source, const QString &user, bool kept, QWidget *parent = nullptr);

    // The password typed.
    QString password() const;

private:
    QLabel *m_prompt;
    QLineEdit *m_passwordEdit;
};

} // namespace dialogs
