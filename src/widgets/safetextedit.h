// A plain text box that pastes by itself, so Ctrl+V never reaches the Qt
// code path that crashes while no program owns the X clipboard.
#pragma once

#include <QPlainTextEdit>

class SafePlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit SafePlainTextEdit(QWidget *parent = nullptr);

protected:
    // True only for data that carries plain text.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    // Inserts the plain text of `source` at the cursor; does nothing when
    // there is no data (an unowned clipboard) or no text in it.
    void insertFromMimeData(const QMimeData *source) override;
};
