#include "app/teamcommands.h"

#include "team/sourcefactory.h"
#include "team/teampublisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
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

#ifdef Q_OS_WIN

// Reads a line from the console with its echo off: the characters as
// typed, in UTF-16, whatever the console's code page.
QString readHidden(const QString &prompt)
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD before = 0;
    if (input == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &before))
        return QString(); // no console to type into
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
    ::SetConsoleMode(input, (before & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);
    QString line;
    wchar_t buffer[256];
    DWORD read = 0;
    while (::ReadConsoleW(input, buffer, DWORD(std::size(buffer)), &read, nullptr) && read > 0) {
        line += QString::fromWCharArray(buffer, int(read));
        if (line.endsWith(QLatin1Char('\n')))
            break;
    }
    ::SetConsoleMode(input, before);
    std::fprintf(stderr, "\n");
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

#else

// Reads a line from the terminal with its echo off.
QString readHidden(const QString &prompt)
{
    if (!::isatty(STDIN_FILENO))
        return QString();
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    termios before{};
    ::tcgetattr(STDIN_FILENO, &before);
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

} // namespace

QString teamPasswordFromConsole(const QString &user)
{
    if (qEnvironmentVariableIsSet(kTeamPasswordVariable))
        return qEnvironmentVariable(kTeamPasswordVariable);
    return readHidden(QStringLiteral("%1 的团队库密码：").arg(user));
}

ExchangeStatus publishFromCommandLine(const QString &source, const QString &fromDir)
{
    const auto subscription = team::subscriptionFromText(source);
    if (!subscription) {
        printLine(stderr, QStringLiteral("团队库地址无效（密码不可写在地址中，请用环境变量 %1）：%2")
                              .arg(QString::fromLatin1(kTeamPasswordVariable), source));
        return ExchangeStatus::Failed;
    }
    const QString password = subscription->isWebDav() ? teamPasswordFromConsole(subscription->user) : QString();
    const auto teamSource = team::createSource(*subscription, password);
    team::TeamPublisher publisher(*teamSource);
    QEventLoop loop;
    ExchangeStatus status = ExchangeStatus::Failed;
    QObject::connect(&publisher, &team::TeamPublisher::published, &loop,
                     [&](qint64 version, const team::TeamError &error) {
                         if (error.failed()) {
                             printLine(stderr, error.text());
                         } else {
                             printLine(stdout, QStringLiteral("已发布团队库第 %1 版").arg(version));
                             if (!publisher.notRemovedText().isEmpty())
                                 printLine(stderr, publisher.notRemovedText());
                             status = ExchangeStatus::Done;
                         }
                         loop.quit();
                     });
    publisher.publish(fromDir);
    loop.exec();
    return status;
}

bool subscribeFromCommandLine(const QString &dataDir, const QString &source)
{
    const auto subscription = team::subscriptionFromText(source);
    if (!subscription) {
        printLine(stderr, QStringLiteral("团队库地址无效（密码不可写在地址中）：%1").arg(source));
        return false;
    }
    if (!QDir().mkpath(dataDir) ||
        !team::writeSubscription(QDir(dataDir).filePath(team::kSettingsName), *subscription)) {
        printLine(stderr, QStringLiteral("无法写入 %1").arg(QDir(dataDir).filePath(team::kSettingsName)));
        return false;
    }
    return true;
}

} // namespace app
