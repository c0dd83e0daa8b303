// The picture of the selected picture snippet, read once per file version:
// decoded at the preview box's size for showing, whole for the clipboard.
#pragma once

#include "send/pictureloader.h"

#include <QDateTime>
#include <QSize>
#include <QString>

namespace mainwin {

class SnippetPicture
{
public:
    // The picture in `file` decoded for a box of `box` pixels. Read again
    // only when the file, its modification time or size, or the box changed.
    send::Picture preview(const QString &file, const QSize &box);
    // The picture in `file` at its own size, read once per file version. A
    // different file drops the whole picture held for the last one.
    send::Picture full(const QString &file);
    // Lets go of the whole picture (a text snippet is selected).
    void dropFull();

private:
    // A file as it is on disk now.
    struct Version {
        QString file;
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Version &other) const
        {
            return file == other.file && modified == other.modified && size == other.size;
        }
    };
    static Version versionOf(const QString &file);

    Version m_previewOf;
    QSize m_previewBox;
    send::Picture m_preview;
    Version m_fullOf;
    send::Picture m_full;
};

} // namespace mainwin
