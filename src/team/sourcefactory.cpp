#include "team/sourcefactory.h"

#include "team/foldersource.h"
#include "team/webdavsource.h"

#include <QUrl>

namespace team {

std::unique_ptr<TeamSource> createSource(const TeamSubscription &subscription, const QString &password)
{
    if (subscription.isWebDav())
        return std::make_unique<WebDavSource>(QUrl(subscription.source), subscription.user, password);
    return std::make_unique<FolderSource>(subscription.source);
}

} // namespace team
