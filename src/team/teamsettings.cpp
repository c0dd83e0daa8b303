/*
 * Turns one line of text, or the entries stored in set.ini, into a TeamSubscription, and writes
 * one back. Both ways in yield nothing for blank text. Subscriptions made from text start without
 * a CA file, so a caller that wants one sets ca before writeSubscription.
 */
#include "team/teamsettings.h"

#include "store/profile.h"

#include <QUrl>

namespace team {

namespace {

bool isWebUrl(const QString &text)
{
    return text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

} // namespace

bool TeamSubscription::isWebDav() const
{
    return isWebUrl(source);
}

std::optional<TeamSubscription> subscriptionFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (!isWebUrl(trimmed))
        return TeamSubscription{trimmed, QString(), QString()};
    QUrl url(trimmed, QUrl::StrictMode);
    // Strict parsing refuses a malformed URL instead of repairing it, and a URL without a host
    // names no server.
    if (!url.isValid() || url.host().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    const QString user = url.userName();
    url.setUserInfo(QString());
    return TeamSubscription{url.toString(), user, QString()};
}

std::optional<TeamSubscription> readSubscription(const QString &setPath)
{
    const auto source = store::readValue(setPath, kTeamSection, kTeamSourceKey);
    if (!source || source->trimmed().isEmpty())
        return std::nullopt;
    // A missing user or ca key reads as empty, so only source decides whether there is a
    // subscription.
    return TeamSubscription{source->trimmed(), store::readValue(setPath, kTeamSection, kTeamUserKey, QString()),
                            store::readValue(setPath, kTeamSection, kTeamCaKey, QString()).trimmed()};
}

bool writeSubscription(const QString &setPath, const TeamSubscription &subscription)
{
    QList<store::KeyValue> entries{{kTeamSourceKey, subscription.source}, {kTeamUserKey, subscription.user}};
    // A desk without a CA file gets no key for it; one that had a CA file
    // has it emptied.
    if (!subscription.ca.isEmpty() || store::hasKey(setPath, kTeamSection, kTeamCaKey))
        entries.append({kTeamCaKey, subscription.ca});
    return store::writeValues(setPath, kTeamSection, entries);
}

} // namespace team
