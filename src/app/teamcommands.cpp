#include "app/teamcommands.h"

#include "team/sourcefactory.h"
#include "team/teampublisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace app {

namespace {

void printLine(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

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
    reportRecovery(store::recoverInterruptedCommit(fromDir));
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
