#include "widgets/safetextedit.h"

#include <QMimeData>

SafePlainTextEdit::SafePlainTextEdit(QWidget *parent) : QPlainTextEdit(parent) {}

bool SafePlainTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void SafePlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    // Qt 6.4 hands a null pointer here when the X clipboard has no owner and
    // its own handler then crashes; everything is done here instead.
    if (!source || !source->hasText())
        return;
    insertPlainText(source->text());
    ensureCursorVisible();
}
