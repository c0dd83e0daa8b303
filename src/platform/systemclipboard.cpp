#include "platform/systemclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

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

bool SystemClipboard::setSelectionMimeData(QMimeData *data)
{
    delete data;
    return false;
}

bool QtSystemClipboard::setSelectionMimeData(QMimeData *data)
{
    if (!m_clipboard->supportsSelection())
        return SystemClipboard::setSelectionMimeData(data);
    m_clipboard->setMimeData(data, QClipboard::Selection);
    return true;
}

QString QtSystemClipboard::text() const
{
    return m_clipboard->text(QClipboard::Clipboard);
}

} // namespace platform
