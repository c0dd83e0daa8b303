/*
 * Offers to take back the last deletion, on a line that goes away by itself after a while. The
 * deleting code calls prepare() before it writes and deletionDone() after; the line appears if the
 * deletion can then be undone. The offer ends with a successful undo, the timer, the next
 * prepare() or a later successful write. Showing and hiding go through showLine() and hideLine(),
 * which emit shownChanged() when the line really appears or goes, so that the layout can follow.
 */
#include "mainwin/undoline.h"

#include "mainwin/librarybackups.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace mainwin {

// Spaces at the ends don't count towards the limit. A longer name is cut to kUndoNameLength and
// gets the ellipsis on top, so the result can be one character longer than that.
QString undoNameOfSnippet(const QString &listText)
{
    const QString name = listText.trimmed();
    if (name.size() <= kUndoNameLength)
        return name;
    return name.left(kUndoNameLength) + QStringLiteral("…");
}

UndoLine::UndoLine(LibraryBackups &backups, QWidget *parent) : QFrame(parent), m_backups(backups)
{
    setObjectName(QStringLiteral("undoLine"));
    setStyleSheet(QStringLiteral("#undoLine { background-color: #fff4c0; border: 1px solid #d0b060; }"));
    setFixedHeight(22);
    setFocusPolicy(Qt::NoFocus);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("undoText"));
    m_text->setTextFormat(Qt::PlainText);
    m_button = new QPushButton(QStringLiteral("撤销"), this);
    // The window never takes the focus, and neither does anything in it:
    // the chat window keeps it while the user clicks here.
    m_button->setObjectName(QStringLiteral("undoButton"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFlat(true);
    m_button->setStyleSheet(QStringLiteral("QPushButton { color: #0040c0; text-decoration: underline; border: none; "
                                           "padding: 0 4px; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 2, 0);
    row->setSpacing(4);
    row->addWidget(m_text, 1);
    row->addWidget(m_button);
    m_expiry = new QTimer(this);
    m_expiry->setObjectName(QStringLiteral("undoExpiry"));
    m_expiry->setSingleShot(true);
    m_expiry->setInterval(kUndoOfferMs);
    connect(m_expiry, &QTimer::timeout, this, &UndoLine::withdraw);
    connect(m_button, &QPushButton::clicked, this, &UndoLine::undo);
    hide();
}

bool UndoLine::prepare(const QString &deletedName)
{
    // The previous offer ends here, whether or not this backup succeeds.
    hideLine();
    // Passes on whether the backup was made.
    return m_backups.beforeDeletion(m_undo, deletedName);
}

void UndoLine::deletionDone(bool written)
{
    // When the deletion was not written, there is nothing to take back, so what prepare() stored
    // is dropped and the line stays hidden.
    if (!written) {
        m_undo.clear();
        return;
    }
    m_undo.deletionDone();
    if (m_undo.canUndo())
        showLine(m_undo.caption(), true);
}

void UndoLine::undo()
{
    if (!m_undo.canUndo())
        return;
    // Undoing may itself write files; the flag keeps noteWrite() from withdrawing the offer
    // because of such a write.
    m_undoing = true;
    const backup::DeletionUndo::Outcome outcome = m_undo.undo();
    m_undoing = false;
    switch (outcome.result) {
    case backup::DeletionUndo::Result::Restored:
        hideLine();
        emit restored();
        break;
    case backup::DeletionUndo::Result::Refused:
        // Without the button the line only informs: it names the backup and goes when the timer
        // runs out.
        showLine(QStringLiteral("文件在删除后又被修改过，未撤销；删除前的备份在 %1")
                     .arg(QDir::toNativeSeparators(outcome.backupPath)),
                 false);
        break;
    case backup::DeletionUndo::Result::Failed:
        // Nothing changed; the offer stays, to try again.
        showLine(QStringLiteral("撤销失败：%1").arg(outcome.message), true);
        break;
    case backup::DeletionUndo::Result::NothingToUndo:
        hideLine();
        break;
    }
}

void UndoLine::withdraw()
{
    // Cleared before the line is hidden, so a receiver of shownChanged() finds no offer left.
    m_undo.clear();
    hideLine();
}

void UndoLine::noteWrite(const store::WriteStatus &status)
{
    // A failed write leaves the offer standing; a successful one ends it, as the files are no
    // longer as the deletion left them.
    if (m_undoing || !m_undo.canUndo() || !status.ok)
        return;
    withdraw();
}

void UndoLine::showLine(const QString &message, bool withButton)
{
    m_text->setText(message);
    m_text->setToolTip(message);
    m_button->setVisible(withButton);
    // Starting a running timer restarts it, so a changed message also gets the full time.
    m_expiry->start();
    // Read before show() changes it; a new text on a visible line emits nothing.
    const bool wasHidden = isHidden();
    show();
    raise();
    if (wasHidden)
        emit shownChanged();
}

void UndoLine::hideLine()
{
    m_expiry->stop();
    if (isHidden())
        return;
    hide();
    emit shownChanged();
}

} // namespace mainwin
