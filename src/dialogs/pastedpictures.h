// Pictures that come into the reply editor from the clipboard (a screenshot,
// Ctrl+V or "从剪贴板粘贴图片") or dropped on it: those from the clipboard
// wait, each under the file name it will have in the data folder's
// pictures/, until the window saves them as PNG on OK; dropped files are
// used where they are.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace dialogs {

// A picture to be saved before the reply that names it is stored.
struct NewPicture {
    QString path; // absolute, in the data folder's pictures/
    QImage image;
};

// What a clipboard or a drop holds that the editor can take.
struct OfferedPictures {
    QImage image;      // a picture itself (a screenshot); null when none
    QStringList files; // picture files (by their extension), in order
    bool empty() const { return image.isNull() && files.isEmpty(); }
};
OfferedPictures picturesIn(const QMimeData *data);

class PastedPictures
{
public:
    explicit PastedPictures(QString dataDir) : m_dataDir(std::move(dataDir)) {}

    // Takes `image`, taken at `now`, under a free name; returns its path.
    QString add(const QImage &image, const QDateTime &now);
    // The pictures to save for a reply whose text (or picture path) is
    // `content`: those it still names.
    QList<NewPicture> neededBy(const QString &content) const;
    bool isEmpty() const { return m_pictures.isEmpty(); }

private:
    QString m_dataDir;
    QList<NewPicture> m_pictures;
};

} // namespace dialogs
