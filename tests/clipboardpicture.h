// The picture the clipboard offers other programs, read as a chat program
// reads it: its image/png.
#pragma once

#include "send/clipboardwriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

// The clipboard's image/png decoded; null when it offers none.
inline QImage clipboardPicture()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(send::kClipboardPngType))
        return QImage();
    return QImage::fromData(data->data(send::kClipboardPngType), "PNG");
}
