#include "platform/systemclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

QtSystemClipboard::QtSystemClipboard(QClipboard *clipboard)
    : m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard())
{
}

void QtSystemClipboard::setMimeData(QMimeData *data)
{
    m_clipboard->setMimeData(data, QClipboard::Clipboard);
}

const QMimeData *QtSystemClipboard::ownData() const
{
    // The clipboard hands back our own QMimeData only while it still holds
    // it (on X11: while we own the selection).
    return m_clipboard->mimeData(QClipboard::Clipboard);
}

void QtSystemClipboard::clear()
{
    m_clipboard->clear(QClipboard::Clipboard);
}

} // namespace platform
