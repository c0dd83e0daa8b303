// The window's side of the team library: when set.ini's [team] names a
// source, receives it into <data folder>/team/ at start and every five
// minutes (VELMORA_TEAM_POLL_MS sets another interval, for tests), in the
// background. A WebDAV password comes from VELMORA_TEAM_PASSWORD, else from
// the system's secret store; with none known the source is read without
// one (a public share), and only a server that refuses that has it asked
// for (and kept in the secret store when there is one). A received copy is
// put in use only while no dialog, pending command or reorder mode is
// open; until then it waits. The latest
// failure is kept for the status line, one line in Chinese; the copy in
// use stays. Nothing here writes the personal kj.ini or set.ini.
#pragma once

#include "dialogs/teamsourcedialog.h"
#include "team/passwordstore.h"
#include "team/teamerror.h"
#include "team/teamsettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace dialogs {
class DialogHost;
}
namespace platform {
class WindowPlatform;
}
namespace store {
class Library;
}

namespace team {
class TeamSource;
class TeamReceiver;
class TeamPoller;
} // namespace team

namespace mainwin {

// The environment variables of the password (for a desk without a secret
// store, or a test) and of the interval between checks, in milliseconds.
inline const char *const kTeamPasswordVariable = "VELMORA_TEAM_PASSWORD";
inline const char *const kTeamPollVariable = "VELMORA_TEAM_POLL_MS";

class TeamLibraryLink : public QObject
{
    Q_OBJECT
public:
    // The team library of `files`, asking through `dialogs`; `windows` lets
    // `window` under another one while the secret store asks; a received
    // copy is put in use only while `mayApply` says so.
    TeamLibraryLink(QWidget &window, dialogs::DialogHost &dialogs, const store::Library &files,
                    platform::WindowPlatform &windows, std::function<bool()> mayApply);
    ~TeamLibraryLink() override;

    // Starts receiving the source set.ini names, if it names one.
    void start();
    // "团队回复库…": asks for the source, user, password (or none) and CA
    // file, stores the source and CA file in set.ini's [team] (an empty
    // source ends the subscription) and receives from it; a new source
    // drops the other's copy. An address or CA file that can't be used
    // opens the dialog again, saying why.
    void editSubscription();
    // Whether a team library is being received.
    bool receiving() const { return m_source != nullptr; }
    // The source as the window names it (for tool tips).
    QString sourceName() const;
    // The folder of the team library in use; empty when none was received.
    QString copyInUse() const;
    // The latest failure's line; empty when the latest check went well.
    QString failureText() const { return m_failure.text(); }

signals:
    // Another copy of the team library is in use.
    void copyChanged();
    // failureText() changed.
    void failureChanged();

private:
    // Whether a source read without a password asks for one when refused.
    enum class AskWhenRefused {
        No,
        Only,    // asks, keeps nothing (no secret store)
        AndKeep, // asks, and the secret store keeps it
    };

    // The data folder's team/, where the received copies are kept.
    QString cacheFolder() const;
    // Receives m_subscription, with the password from the environment, the
    // secret store or the user.
    void receive();
    // Stops receiving.
    void stop();
    void showSourceDialog(dialogs::TeamSourceSetup setup);
    // The subscription a choice of the dialog stands for; nothing, with
    // the reason in problem, when it can't be used.
    static std::optional<team::TeamSubscription> subscriptionOf(const dialogs::TeamSourceChoice &choice,
                                                                QString &problem);
    // Starts receiving with password.
    void begin(const QString &password, AskWhenRefused ask = AskWhenRefused::No);
    // Asks for the password; keep: the secret store takes it.
    void askPassword(bool keep);
    // The secret store is asked (true) or has answered (false): meanwhile
    // the window is not kept above the others.
    void askingSecretStore(bool asking);
    // Looks up m_subscription's password, or keeps a password, in the
    // secret store.
    void readPassword(team::PasswordStore::ReadDone done);
    void writePassword(const team::TeamSubscription &subscription, const QString &password);
    void setFailure(const team::TeamError &error);

    QWidget &m_window;
    dialogs::DialogHost &m_dialogs;
    const store::Library &m_files;
    platform::WindowPlatform &m_windows;
    std::function<bool()> m_mayApply;
    team::TeamSubscription m_subscription;
    team::PasswordStore *m_passwords = nullptr;
    int m_secretStoreAsks = 0; // questions to the secret store not yet answered
    std::unique_ptr<team::TeamSource> m_source;
    std::unique_ptr<team::TeamReceiver> m_receiver;
    std::unique_ptr<team::TeamPoller> m_poller;
    team::TeamError m_failure;
};

} // namespace mainwin
