// The table of paste keys in the settings: one row per program (its window
// class or program file), its paste key and whether Enter follows the
// paste; rows are added, removed, or the defaults put back.
#pragma once

#include "send/pastekeys.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace dialogs {

class PasteKeyEditor : public QWidget
{
    Q_OBJECT
public:
    explicit PasteKeyEditor(QWidget *parent = nullptr);

    // Shows the rules of `table`.
    void setTable(const send::PasteKeyTable &table);
    // The rules as edited, in the rows' order; rows without a program are
    // left out, and a program's name keeps none of the characters the
    // stored table uses to separate its parts (";", "=", ",").
    send::PasteKeyTable table() const;
    // A line under the table (Wayland: the focused program can't be known).
    void setNote(const QString &note);

    // The note for a desktop that doesn't tell the focused program.
    static QString unknownProgramNote();

    QTableWidget *rows() const { return m_rows; }

private:
    void addRow(const send::PasteKeyRule &rule);

    QTableWidget *m_rows;
    QPushButton *m_addButton;
    QPushButton *m_removeButton;
    QPushButton *m_defaultsButton;
    QLabel *m_note;
};

} // namespace dialogs
