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

#include <QDir>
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
    if (!m_subscription.isWebDav())
        return begin(QString());
    if (qEnvironmentVariableIsSet(kTeamPasswordVariable))
        return begin(qEnvironmentVariable(kTeamPasswordVariable));
    readPassword([this](team::PasswordLookup lookup, const QString &password) {
        if (lookup == team::PasswordLookup::Found)
            return begin(password);
        // Asked once the lookup has ended, outside its handler.
        QTimer::singleShot(0, this, [this, lookup] { askPassword(lookup == team::PasswordLookup::Missing); });
    });
}

void TeamLibraryLink::askPassword(bool keep)
{
    dialogs::TeamPasswordDialog dialog(m_subscription.source, m_subscription.user, keep, &m_window);
    if (m_dialogs.runDialog(dialog) != QDialog::Accepted || dialog.password().isEmpty())
        return setFailure({team::TeamFailure::NoPassword, QString()});
    const QString password = dialog.password();
    if (keep)
        writePassword(m_subscription, password);
    begin(password);
}

void TeamLibraryLink::begin(const QString &password)
{
    m_source = team::createSource(m_subscription, password);
    m_receiver = std::make_unique<team::TeamReceiver>(*m_source, cacheFolder());
    m_poller = std::make_unique<team::TeamPoller>(*m_receiver, pollInterval());
    m_poller->setGate(m_mayApply);
    connect(m_poller.get(), &team::TeamPoller::failed, this, &TeamLibraryLink::setFailure);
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
        QTimer::singleShot(0, this,
                           [this, lookup] { showSourceDialog(lookup != team::PasswordLookup::NoSecretStore); });
    });
}

void TeamLibraryLink::showSourceDialog(bool kept)
{
    dialogs::TeamSourceDialog dialog(m_subscription.source, m_subscription.user, kept, &m_window);
    if (m_dialogs.runDialog(dialog) != QDialog::Accepted)
        return;
    team::TeamSubscription chosen;
    if (!dialog.source().isEmpty()) {
        const auto parsed = team::subscriptionFromText(dialog.source());
        if (!parsed) {
            emit notice(QStringLiteral("团队库地址无效（密码不可写在地址中）"));
            return;
        }
        chosen = *parsed;
        if (!dialog.user().isEmpty())
            chosen.user = dialog.user();
    }
    // A failed write is told by the status line, and nothing changes.
    if (!team::writeSubscription(m_files.settingsFile(), chosen))
        return;
    const bool otherSource = chosen.source != m_subscription.source;
    stop();
    m_subscription = chosen;
    if (otherSource) {
        // The other library's copy is no copy of this one.
        QDir(cacheFolder()).removeRecursively();
        emit copyChanged();
    }
    if (chosen.source.isEmpty())
        return;
    if (!chosen.isWebDav() || dialog.password().isEmpty())
        return receive();
    if (kept)
        writePassword(chosen, dialog.password());
    begin(dialog.password());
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
