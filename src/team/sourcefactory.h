// The source a subscription names: a WebDavSource for a URL (trusting its
// CA file besides the system's CAs), a FolderSource for a path.
#pragma once

#include "team/teamsettings.h"
#include "team/teamsource.h"

#include <memory>

namespace team {

std::unique_ptr<TeamSource> createSource(const TeamSubscription &subscription, const QString &password);

} // namespace team
