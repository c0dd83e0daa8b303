// Pictures that come into the reply editor from the clipboard or a drop.
#include "dialogs/pastedpictures.h"

#include "platform/openable.h"
#include "send/picturesaver.h"

#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QUrl>

namespace dialogs {

OfferedPictures picturesIn(const QMimeData *data)
{
    OfferedPictures offered;
    if (!data)
        return offered;
    const QStringList extensions = platform::pictureExtensions();
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo file(url.toLocalFile());
        if (file.isFile() && extensions.contains(file.suffix(), Qt::CaseInsensitive))
            offered.files.append(file.absoluteFilePath());
    }
    if (offered.files.isEmpty() && data->hasImage())
        offered.image = qvariant_cast<QImage>(data->imageData());
    return offered;
}

QString PastedPictures::add(const QImage &image, const QDateTime &now)
{
    QSet<QString> reserved;
    for (const NewPicture &picture : m_pictures)
        reserved.insert(picture.path);
    const QString path = send::freePicturePath(m_dataDir, now, reserved);
    m_pictures.append({path, image});
    return path;
}

QList<NewPicture> PastedPictures::neededBy(const QString &content) const
{
    QList<NewPicture> needed;
    for (const NewPicture &picture : m_pictures)
        if (content.contains(picture.path))
            needed.append(picture);
    return needed;
}

} // namespace dialogs
