// The offer to undo the last deletion: one line over the foot of the item
// list, "已删除「…」 撤销", shown for ten seconds after a snippet or a category was
// deleted. Clicking "撤销" puts back exactly the files from before the
// deletion, unless they changed since; then it says so and keeps the backup.
// A new deletion replaces the offer; a write made by this window ends it.
#pragma once

#include "backup/deletionundo.h"
#include "store/profilefile.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QTimer;

namespace mainwin {

class LibraryBackups;

// How long the offer, or what became of it, stays on the line.
constexpr int kUndoOfferMs = 10000;
// Characters of a snippet's list text that name it on the line.
constexpr int kUndoNameLength = 10;

// A deleted snippet's name for the line: its list text, shortened.
QString undoNameOfSnippet(const QString &listText);

class UndoLine : public QFrame
{
    Q_OBJECT
public:
    UndoLine(LibraryBackups &backups, QWidget *parent);

    // Before a deletion of `deletedName`: keeps the files and backs them up.
    // False when that failed; the deletion must not run.
    bool prepare(const QString &deletedName);
    // After the deletion: offers to undo it when it was written, else drops
    // what prepare() kept.
    void deletionDone(bool written);
    // Whether undo is offered now.
    bool offered() const { return m_undo.canUndo(); }
    // Undoes the deletion ("撤销").
    void undo();
    // Ends the offer and hides the line.
    void withdraw();
    // A write of this window (reported by the store): after it the files are
    // no longer those the deletion left, so the offer ends.
    void noteWrite(const store::WriteStatus &status);

signals:
    // The files hold again what they held before the deletion.
    void restored();
    // The line was shown or hidden (the window places it).
    void shownChanged();

private:
    void showLine(const QString &message, bool withButton);
    void hideLine();

    QLabel *m_text;        // "已删除「…」", or what became of the undo
    QPushButton *m_button; // "撤销"
    QTimer *m_expiry;      // ends the offer, or the message, after 10 s
    LibraryBackups &m_backups;
    backup::DeletionUndo m_undo;
    bool m_undoing = false; // the undo's own writes are under way
};

} // namespace mainwin
