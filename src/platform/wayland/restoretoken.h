// The remote desktop portal's restore token: kept between runs so that a
// desktop which asks the user for permission asks only once.
#pragma once

#include <QString>

namespace platform {

// The token in a file of its own in the user's configuration folder for
// Velmora (~/.config/velmora/velmora/remote-desktop-token), readable by the
// user only. It belongs to this user on this desktop, not to a library, so
// it is kept apart from the data folder.
class RestoreTokenFile
{
public:
    // The file at `path`; the default place when empty.
    explicit RestoreTokenFile(QString path = QString());

    // The token kept, empty when none.
    QString read() const;
    // Keeps `token` (an empty one removes the file); false when it could
    // not be written.
    bool write(const QString &token) const;
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace platform
