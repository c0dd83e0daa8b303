/*
 * Carries out the team library commands: publishing a folder, storing a subscription and receiving
 * once. Publishing and subscribing parse the source text, while the check reads the subscription
 * kept in the data folder; a CA file given on the command line is tested before it is used. The
 * publisher, the receiver and the password store report through callbacks, so each is driven by a
 * local event loop that the callback ends. Results go to standard output, prompts and failures to
 * standard error.
 */
#include "app/teamcommands.h"

#include "store/datadir.h"
#include "team/passwordstore.h"
#include "team/sourcefactory.h"
#include "team/teamcache.h"
#include "team/teampublisher.h"
#include "team/teamreceiver.h"
#include "team/tlstrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#ifdef Q_OS_WIN
#include "platform/win/windowsapi.h"

#include <io.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace app {

namespace {

void printLine(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

// Whether the standard input is a terminal a password can be typed on.
bool inputIsTerminal()
{
#ifdef Q_OS_WIN
    return ::_isatty(::_fileno(stdin)) != 0;
#else
    return ::isatty(STDIN_FILENO) != 0;
#endif
}

#ifdef Q_OS_WIN

// Reads a line from the console with its echo off: the characters as
// typed, in UTF-16, whatever the console's code page.
QString readHidden(const QString &prompt)
{
    // GetConsoleMode fails for a file or a pipe, so redirected input gives a null string and no
    // prompt.
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD before = 0;
    if (input == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &before))
        return QString(); // no console to type into
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    // The prompt has no line end, so it is flushed to be visible before the read blocks.
    std::fflush(stderr);
    ::SetConsoleMode(input, (before & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
    QString line;
    wchar_t buffer[256];
    DWORD read = 0;
    // One call returns at most 256 characters, so a longer line arrives in pieces: 300 characters
    // and their "\r\n" come as 256 and then 46. The newline marks the last piece.
    while (::ReadConsoleW(input, buffer, DWORD(std::size(buffer)), &read, nullptr) && read > 0) {
        line += QString::fromWCharArray(buffer, int(read));
        if (line.endsWith(QLatin1Char('\n')))
            break;
    }
    ::SetConsoleMode(input, before);
    // The Enter key was not echoed either, so the cursor is moved to a new line here.
    std::fprintf(stderr, "\n");
    // Strips the line end the console delivers: "abc\r\n" loses "\n", then "\r".
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

#else

// Reads a line from the terminal with its echo off.
QString readHidden(const QString &prompt)
{
    // Piped input is not read as a password; the caller gets a null string.
    if (!inputIsTerminal())
        return QString();
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    termios before{};
    ::tcgetattr(STDIN_FILENO, &before);
    // Only the echo bit is changed in a copy, so that the terminal gets its exact former settings
    // back after the read.
    termios hidden = before;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    std::string line;
    std::getline(std::cin, line);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &before);
    std::fprintf(stderr, "\n");
    return QString::fromLocal8Bit(line.c_str());
}

#endif

// What became of a command refused for its CA file.
enum class CaRefusal {
    Publish, // nothing was published
    Receive, // the copy in use stays
    Store,   // the source was not stored
};

// The CA file given on the command line, made absolute; false with the
// reason printed when it can't be used.
bool checkedCaFile(const QString &given, QString &absolute, CaRefusal refusal)
{
    // The target is cleared even when no file is given: an empty result with true means no
    // additional CA. A caller that passes a subscription's own ca field therefore loses what was
    // in it.
    absolute.clear();
    if (given.isEmpty())
        return true;
    team::TeamError error;
    if (!team::readCaFile(given, error)) {
        switch (refusal) {
        case CaRefusal::Publish:
            printLine(stderr, error.text(team::TeamAction::Publish));
            break;
        case CaRefusal::Receive:
            printLine(stderr, error.text(team::TeamAction::Receive));
            break;
        case CaRefusal::Store:
            // Storing is neither publishing nor receiving, so it has its own sentence and takes
            // only the detail from the error.
            printLine(stderr, QStringLiteral("团队库的证书机构文件无法使用，团队库未保存：") + error.detail);
            break;
        }
        return false;
    }
    // The path may be kept in set.ini and read by a later start with another working directory,
    // where a relative "ca.pem" would point elsewhere.
    absolute = QFileInfo(given).absoluteFilePath();
    return true;
}

} // namespace

QString withoutPassword(const QString &source)
{
    const QUrl url(source);
    if (!url.isValid() || url.password().isEmpty())
        return source;
    QUrl shown = url;
    shown.setPassword(QStringLiteral("***"));
    return shown.toString();
}

QString teamPasswordFromConsole(const QString &user)
{
    // A variable that is set but empty counts as an answer, so an empty password can be given
    // without a prompt.
    if (qEnvironmentVariableIsSet(kTeamPasswordVariable))
        return qEnvironmentVariable(kTeamPasswordVariable);
    return readHidden(QStringLiteral("%1 的团队库密码：").arg(user));
}

ExchangeStatus publishFromCommandLine(const QString &source, const QString &fromDir, const QString &caFile)
{
    auto subscription = team::subscriptionFromText(source);
    if (!subscription) {
        printLine(stderr, QStringLiteral("团队库地址无效（密码不可写在地址中，请用环境变量 %1）：%2")
                              .arg(QString::fromLatin1(kTeamPasswordVariable), withoutPassword(source)));
        return ExchangeStatus::BadTeamSource;
    }
    // Checked before the password is asked for, so nobody types one for a run that is then
    // refused.
    if (!checkedCaFile(caFile, subscription->ca, CaRefusal::Publish))
        return ExchangeStatus::BadTeamSource;
    // A folder source has no password, hence no prompt.
    const QString password = subscription->isWebDav() ? teamPasswordFromConsole(subscription->user) : QString();
    const auto teamSource = team::createSource(*subscription, password);
    // The publisher works on the source by reference. Declared after it, the publisher is
    // destroyed first.
    team::TeamPublisher publisher(*teamSource);
    QEventLoop loop;
    // Stays Failed unless the success branch below changes it.
    ExchangeStatus status = ExchangeStatus::Failed;
    QObject::connect(&publisher, &team::TeamPublisher::published, &loop,
                     [&](qint64 version, const team::TeamError &error) {
                         if (error.failed()) {
                             printLine(stderr, error.text(team::TeamAction::Publish));
                         } else {
                             printLine(stdout, QStringLiteral("已发布团队库第 %1 版").arg(version));
                             // Unreadable pictures and files that were not removed are only
                             // reported; the version is published and the status is still Done.
                             for (const QString &line : publisher.unreadablePictures())
                                 printLine(stderr, line);
                             if (!publisher.notRemovedText().isEmpty())
                                 printLine(stderr, publisher.notRemovedText());
                             status = ExchangeStatus::Done;
                         }
                         loop.quit();
                     });
    // Brings the folder's files back to a consistent pair before they are published.
    reportRecovery(store::recoverInterruptedCommit(fromDir));
    publisher.publish(fromDir);
    // A quit() issued before exec() has no effect, so this relies on published arriving from the
    // event loop, not from within publish().
    loop.exec();
    return status;
}

bool subscribeFromCommandLine(const QString &dataDir, const QString &source, const QString &caFile)
{
    auto subscription = team::subscriptionFromText(source);
    if (!subscription) {
        printLine(stderr, QStringLiteral("团队库地址无效（密码不可写在地址中）：%1").arg(withoutPassword(source)));
        return false;
    }
    // Fills subscription->ca as well, so the write below stores the CA path with the source. A
    // refused file leaves set.ini as it was.
    if (!checkedCaFile(caFile, subscription->ca, CaRefusal::Store))
        return false;
    // The data folder may not exist yet; mkpath also succeeds when it does. If it fails, no write
    // is tried.
    if (!QDir().mkpath(dataDir) ||
        !team::writeSubscription(QDir(dataDir).filePath(team::kSettingsName), *subscription)) {
        printLine(stderr, QStringLiteral("无法写入 %1").arg(QDir(dataDir).filePath(team::kSettingsName)));
        return false;
    }
    return true;
}

namespace {

// The password known for subscription: the environment variable's (set,
// even empty), else the secret store's; nothing when neither has one.
std::optional<QString> knownPassword(const team::TeamSubscription &subscription)
{
    if (qEnvironmentVariableIsSet(kTeamPasswordVariable))
        return qEnvironmentVariable(kTeamPasswordVariable);
    team::PasswordStore store;
    QEventLoop loop;
    // Stays empty for any lookup other than Found, which lets the caller tell "no password known"
    // from a known empty one.
    std::optional<QString> stored;
    store.read(subscription, [&](team::PasswordLookup lookup, const QString &password) {
        if (lookup == team::PasswordLookup::Found)
            stored = password;
        loop.quit();
    });
    loop.exec();
    return stored;
}

// How one check ended: its exit status, and the failure when there was one
// (not printed yet).
struct CheckOutcome {
    ExchangeStatus status = ExchangeStatus::Failed;
    team::TeamError error;
};

// Receives once into dataDir's cache with password; prints what was
// received.
CheckOutcome receiveOnce(const QString &dataDir, const team::TeamSubscription &subscription, const QString &password)
{
    const auto source = team::createSource(subscription, password);
    team::TeamReceiver receiver(*source, QDir(dataDir).filePath(team::kCacheFolderName));
    QEventLoop loop;
    CheckOutcome result;
    // Signals that a staged copy was put in use, which is one of the ways the loop ends.
    QObject::connect(&receiver, &team::TeamReceiver::applied, &loop, [&](qint64 version) {
        printLine(stdout, QStringLiteral("已更新团队库到第 %1 版").arg(version));
        result.status = ExchangeStatus::Done;
        loop.quit();
    });
    QObject::connect(
        &receiver, &team::TeamReceiver::checked, &loop,
        [&](team::TeamReceiver::Outcome outcome, const team::TeamError &error) {
            switch (outcome) {
            case team::TeamReceiver::Outcome::Unchanged: {
                const auto current = receiver.cache().currentManifest();
                // Prints version 0 when the cache has no current manifest.
                printLine(stdout, QStringLiteral("团队库已是最新（第 %1 版）").arg(current ? current->version : 0));
                result.status = ExchangeStatus::Done;
                loop.quit();
                break;
            }
            // Does not quit the loop: the run ends with the applied signal, or with a second
            // checked that carries the failure.
            case team::TeamReceiver::Outcome::Staged:
                // No dialog waits here: the copy is put in use
                // at once (applied, or checked with the failure).
                receiver.applyStaged();
                break;
            case team::TeamReceiver::Outcome::Failed:
                // Kept for the caller, which may try again with a password and then print only the
                // last failure.
                result.error = error;
                loop.quit();
                break;
            }
        });
    receiver.check();
    loop.exec();
    return result;
}

} // namespace

ExchangeStatus checkTeamFromCommandLine(const QString &dataDir, const QString &caFile)
{
    auto subscription = team::readSubscription(store::settingsPath(dataDir));
    if (!subscription) {
        printLine(stderr, QStringLiteral("%1 没有订阅团队库（用 --team 设置）").arg(dataDir));
        return ExchangeStatus::Failed;
    }
    // A separate variable, because checkedCaFile clears its target: passing subscription->ca would
    // drop the stored CA file whenever none is given on the command line.
    QString ca;
    if (!checkedCaFile(caFile, ca, CaRefusal::Receive))
        return ExchangeStatus::BadTeamSource;
    // Replaces the stored CA for this run only; it is not written back.
    if (!ca.isEmpty())
        subscription->ca = ca;
    // For a folder source this holds an empty string, not nothing, so the prompt below is skipped.
    // Only a WebDAV source without a password in the environment or the store leaves it unset.
    const std::optional<QString> known = subscription->isWebDav() ? knownPassword(*subscription) : QString();
    // A share open to everyone needs none: tried first, asked only when refused.
    CheckOutcome outcome = receiveOnce(dataDir, *subscription, known.value_or(QString()));
    // Asks only when no password was known. A known one that the server refuses is reported as a
    // failure, not asked for again.
    if (!known && outcome.error.failure == team::TeamFailure::Unauthorized && inputIsTerminal()) {
        const QString password = teamPasswordFromConsole(subscription->user);
        // An empty answer is reported as a missing password without contacting the server again;
        // the status remains Failed from the first try.
        if (password.isEmpty())
            outcome.error = {team::TeamFailure::NoPassword, QString()};
        else
            outcome = receiveOnce(dataDir, *subscription, password);
    }
    // The single place where a failed check is printed, so a first refusal followed by a
    // successful second try leaves no error message.
    if (outcome.error.failed())
        printLine(stderr, outcome.error.text());
    return outcome.status;
}

} // namespace app
