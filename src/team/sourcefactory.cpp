/*
 * Picks the transport for a subscription: isWebDav() leads to a WebDavSource given the user,
 * password and any CA file, everything else to a FolderSource, for which the password is ignored.
 */
#include "team/sourcefactory.h"

#include "team/foldersource.h"
#include "team/webdavsource.h"

#include <QUrl>

namespace team {

std::unique_ptr<TeamSource> createSource(const TeamSubscription &subscription, const QString &password)
{
    if (subscription.isWebDav()) {
        auto source = std::make_unique<WebDavSource>(QUrl(subscription.source), subscription.user, password);
        if (!subscription.ca.isEmpty())
            source->setCaFile(subscription.ca);
        return source;
    }
    return std::make_unique<FolderSource>(subscription.source);
}

} // namespace team
