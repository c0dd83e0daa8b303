// Asks for the team library's password: at start, when the system's secret
// store holds none for the source and the server refused to be read
// without one, or when there is no secret store at all (then it says so:
// the password is not kept and is asked for again at the next start). The
// password box never shows what is typed. It returns the password typed
// for the window to use.
#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace dialogs {

class DialogHost;

class TeamPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    // source and user name the library; kept tells whether the password
    // will be kept in the secret store; `host` shows it and must outlive it.
    TeamPasswordDialog(DialogHost &host, const QString &source, const QString &user, bool kept);

    // Shows the dialog through the host; returns the password typed, or
    // nothing when it was cancelled or left empty.
    std::optional<QString> ask();

private:
    DialogHost &m_host;
    QLabel *m_prompt;
    QLineEdit *m_passwordEdit;
};

} // namespace dialogs
