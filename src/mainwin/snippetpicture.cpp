// The picture of the selected picture snippet, read once per file version:
// decoded at the preview box's size for showing, whole for the clipboard.
#include "mainwin/snippetpicture.h"

#include <QFileInfo>

namespace mainwin {

SnippetPicture::Version SnippetPicture::versionOf(const QString &file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return {file, QDateTime(), -1};
    return {file, info.lastModified(), info.size()};
}

send::Picture SnippetPicture::preview(const QString &file, const QSize &box)
{
    const Version now = versionOf(file);
    if (!(now == m_previewOf) || box != m_previewBox || m_previewOf.size < 0) {
        m_preview = send::readPictureForBox(file, box);
        m_previewOf = now;
        m_previewBox = box;
    }
    if (!(m_fullOf == now))
        dropFull();
    return m_preview;
}

void SnippetPicture::dropFull()
{
    m_full = send::Picture();
    m_fullOf = Version();
}

send::Picture SnippetPicture::full(const QString &file)
{
    const Version now = versionOf(file);
    if (!(now == m_fullOf) || m_fullOf.size < 0) {
        m_full = send::Picture(); // free the old picture before reading the new one
        m_full = send::readPicture(file);
        m_fullOf = now;
    }
    return m_full;
}

} // namespace mainwin
