#include "mainwin/teamlibrarylink.h"

#include "dialogs/dialoghost.h"
#include "dialogs/teampassworddialog.h"
#include "dialogs/teamsourcedialog.h"
#include "platform/windowplatform.h"
#include "store/library.h"
#include "team/passwordstore.h"
#include "team/sourcefactory.h"
#include "team/teampoller.h"
#include "team/teamreceiver.h"
#include "team/tlstrust.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace mainwin {

namespace {

int pollInterval()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue(kTeamPollVariable, &ok);
    return ok && ms > 0 ? ms : team::kPollIntervalMs;
}

} // namespace

QString TeamLibraryLink::cacheFolder() const
{
    return QDir(m_files.dataDir()).filePath(team::kCacheFolderName);
}

TeamLibraryLink::TeamLibraryLink(QWidget &window, dialogs::DialogHost &dialogs, const store::Library &files,
                                 platform::WindowPlatform &windows, std::function<bool()> mayApply)
    : m_window(window), m_dialogs(dialogs), m_files(files), m_windows(windows), m_mayApply(std::move(mayApply))
{
}

TeamLibraryLink::~TeamLibraryLink() = default;

void TeamLibraryLink::start()
{
    const auto subscription = team::readSubscription(m_files.settingsFile());
    if (!subscription || m_source || m_passwords)
        return;
    m_subscription = *subscription;
    receive();
}

void TeamLibraryLink::receive()
{
    // A folder, or a share open to everyone, needs no password.
    if (!m_subscription.isWebDav() || m_subscription.user.isEmpty())
        return begin(QString());
    if (qEnvironmentVariableIsSet(kTeamPasswordVariable))
        return begin(qEnvironmentVariable(kTeamPasswordVariable));
    readPassword([this](team::PasswordLookup lookup, const QString &password) {
        if (lookup == team::PasswordLookup::Found)
            return begin(password);
        // None known: a public link (its token the user) is read without
        // one; the password is asked for only when the server refuses.
        begin(QString(), lookup == team::PasswordLookup::Missing ? AskWhenRefused::AndKeep : AskWhenRefused::Only);
    });
}

void TeamLibraryLink::askPassword(bool keep)
{
    dialogs::TeamPasswordDialog dialog(m_dialogs, m_subscription.source, m_subscription.user, keep);
    const std::optional<QString> password = dialog.ask();
    if (!password)
        return setFailure({team::TeamFailure::NoPassword, QString()});
    if (keep)
        writePassword(m_subscription, *password);
    begin(*password);
}

void TeamLibraryLink::begin(const QString &password, AskWhenRefused ask)
{
    m_source = team::createSource(m_subscription, password);
    m_receiver = std::make_unique<team::TeamReceiver>(*m_source, cacheFolder());
    m_poller = std::make_unique<team::TeamPoller>(*m_receiver, pollInterval());
    m_poller->setGate(m_mayApply);
    connect(m_poller.get(), &team::TeamPoller::failed, this, [this, ask](const team::TeamError &error) {
        if (ask == AskWhenRefused::No || error.failure != team::TeamFailure::Unauthorized)
            return setFailure(error);
        // Asked once the poller that told it is no longer needed, unless
        // another source took its place meanwhile.
        QTimer::singleShot(0, this, [this, ask, poller = m_poller.get()] {
            if (m_poller.get() != poller)
                return;
            stop();
            askPassword(ask == AskWhenRefused::AndKeep);
        });
    });
    connect(m_poller.get(), &team::TeamPoller::unchanged, this, [this] { setFailure({}); });
    connect(m_poller.get(), &team::TeamPoller::applied, this, [this] {
        setFailure({});
        emit copyChanged();
    });
    // The copy received before is shown at once, also when offline.
    if (!copyInUse().isEmpty())
        emit copyChanged();
    m_poller->start();
}

void TeamLibraryLink::editSubscription()
{
    // The dialog says whether a password would be kept: a lookup tells.
    readPassword([this](team::PasswordLookup lookup, const QString &) {
        QTimer::singleShot(0, this, [this, lookup] {
            showSourceDialog({m_subscription.source, m_subscription.user, m_subscription.ca,
                              lookup != team::PasswordLookup::NoSecretStore, QString()});
        });
    });
}

std::optional<team::TeamSubscription> TeamLibraryLink::subscriptionOf(const dialogs::TeamSourceChoice &choice,
                                                                      QString &problem)
{
    team::TeamSubscription chosen;
    if (choice.source.isEmpty())
        return chosen;
    const auto parsed = team::subscriptionFromText(choice.source);
    if (!parsed) {
        problem = QStringLiteral("团队库地址无效（密码不可写在地址中）");
        return std::nullopt;
    }
    chosen = *parsed;
    if (!choice.user.isEmpty())
        chosen.user = choice.user;
    if (!choice.caFile.isEmpty()) {
        team::TeamError error;
        if (!team::readCaFile(choice.caFile, error)) {
            problem = QStringLiteral("团队库的证书机构文件无法使用，团队库未保存：") + error.detail;
            return std::nullopt;
        }
        chosen.ca = QFileInfo(choice.caFile).absoluteFilePath();
    }
    return chosen;
}

void TeamLibraryLink::showSourceDialog(dialogs::TeamSourceSetup setup)
{
    std::optional<dialogs::TeamSourceChoice> choice;
    std::optional<team::TeamSubscription> chosen;
    // A choice that can't be used opens the dialog again on it, saying why.
    while (!chosen) {
        dialogs::TeamSourceDialog dialog(m_dialogs, setup);
        choice = dialog.ask();
        if (!choice)
            return;
        chosen = subscriptionOf(*choice, setup.problem);
        setup.source = choice->source;
        setup.user = choice->user;
        setup.caFile = choice->caFile;
    }
    // A failed write is told by the status line, and nothing changes.
    if (!team::writeSubscription(m_files.settingsFile(), *chosen))
        return;
    const bool otherSource = chosen->source != m_subscription.source;
    stop();
    m_subscription = *chosen;
    if (otherSource) {
        // The other library's copy is no copy of this one.
        QDir(cacheFolder()).removeRecursively();
        emit copyChanged();
    }
    if (chosen->source.isEmpty())
        return;
    if (!chosen->isWebDav())
        return receive();
    switch (choice->password) {
    case dialogs::TeamPassword::Unchanged:
        return receive();
    case dialogs::TeamPassword::None:
        // Kept as an empty password, so that a password kept before for
        // this source is not used any more.
        if (setup.kept && !chosen->user.isEmpty())
            writePassword(*chosen, QString());
        return begin(QString());
    case dialogs::TeamPassword::Typed:
        if (setup.kept)
            writePassword(*chosen, choice->typed);
        return begin(choice->typed);
    }
}

void TeamLibraryLink::askingSecretStore(bool asking)
{
    // The secret store may show a window of its own meanwhile (KWallet's
    // first set-up, an unlock prompt), which ours, kept above all others,
    // would cover.
    m_secretStoreAsks += asking ? 1 : -1;
    if (m_secretStoreAsks == (asking ? 1 : 0))
        m_windows.setKeptAbove(&m_window, !asking);
}

void TeamLibraryLink::readPassword(team::PasswordStore::ReadDone done)
{
    if (!m_passwords)
        m_passwords = new team::PasswordStore(this);
    askingSecretStore(true);
    m_passwords->read(m_subscription, [this, done](team::PasswordLookup lookup, const QString &password) {
        askingSecretStore(false);
        done(lookup, password);
    });
}

void TeamLibraryLink::writePassword(const team::TeamSubscription &subscription, const QString &password)
{
    if (!m_passwords)
        m_passwords = new team::PasswordStore(this);
    askingSecretStore(true);
    m_passwords->write(subscription, password, [this](bool) { askingSecretStore(false); });
}

void TeamLibraryLink::stop()
{
    m_poller.reset();
    m_receiver.reset();
    m_source.reset();
    setFailure({});
}

QString TeamLibraryLink::sourceName() const
{
    return m_source ? m_source->description() : QString();
}

QString TeamLibraryLink::copyInUse() const
{
    return m_receiver ? m_receiver->cache().currentFolder() : QString();
}

void TeamLibraryLink::setFailure(const team::TeamError &error)
{
    if (error.failure == m_failure.failure && error.detail == m_failure.detail)
        return;
    m_failure = error;
    emit failureChanged();
}

} // namespace mainwin
