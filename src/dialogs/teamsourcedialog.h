// "团队回复库…": the team library this desk receives: a WebDAV/HTTPS URL
// with a user name and app password, or a folder path; for a self-hosted
// https server, the file of the CA that signed its certificate. An empty
// source ends the subscription. The password box never shows what is
// typed; "无密码" says the source needs none (a share open to everyone, a
// public link whose token is the user name). Where there is no secret
// store the dialog says the password is not kept. It returns the choice
// (a TeamSourceChoice) for the window to apply.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace dialogs {

class DialogHost;

// What the password box says.
enum class TeamPassword {
    Unchanged, // left empty: the one kept, or none tried first and asked for if refused
    Typed,     // the password typed
    None,      // "无密码": the source is read without one
};

// The dialog's OK.
struct TeamSourceChoice {
    QString source; // as typed, without blanks around; empty ends the subscription
    QString user;
    QString caFile; // the CA file as typed; empty: the system's CAs only
    TeamPassword password = TeamPassword::Unchanged;
    QString typed; // the password typed (TeamPassword::Typed)
};

// What the dialog opens with.
struct TeamSourceSetup {
    QString source;
    QString user;
    QString caFile;
    // Whether a password typed will be kept in the system's secret store.
    bool kept = false;
    // Why the choice made before could not be used (shown in red); empty
    // for none.
    QString problem;
};

class TeamSourceDialog : public QDialog
{
    Q_OBJECT
public:
    // Sets itself up for `setup`; `host` shows it and must outlive it.
    TeamSourceDialog(DialogHost &host, const TeamSourceSetup &setup);

    // Shows the dialog through the host; returns the choice, or nothing
    // when it was cancelled.
    std::optional<TeamSourceChoice> ask();

private:
    TeamSourceChoice choice() const;

    DialogHost &m_host;
    QLineEdit *m_sourceEdit;
    QLineEdit *m_userEdit;
    QLineEdit *m_passwordEdit;
    QCheckBox *m_noPassword;
    QLineEdit *m_caEdit;
};

} // namespace dialogs
