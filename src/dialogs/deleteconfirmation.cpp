/*
 * Asks before a deletion and returns the answer; deleting is left to the caller. ask() runs the
 * dialog through the host, and OK or Enter leads to ok(), which records the choice and accepts.
 * Closing it any other way yields Keep.
 */
#include "dialogs/deleteconfirmation.h"

#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "widgets/gradientbutton.h"

#include <QKeyEvent>
#include <QLabel>

namespace dialogs {

QString deleteSnippetPrompt(const QString &what)
{
    return QStringLiteral("将删除这条回复：「%1」").arg(what);
}

QString deleteCategoryPrompt(const QString &name, int replies)
{
    return QStringLiteral("将删除分类「%1」及其中的 %2 条回复").arg(name).arg(replies);
}

QString undoNote()
{
    return QStringLiteral("删除后可在 10 秒内撤销");
}

DeleteConfirmation::DeleteConfirmation(DialogHost &host, const QString &prompt)
    : QDialog(host.ownerWindow(), kFixedDialogFlags), m_host(host)
{
    setObjectName(QStringLiteral("DeleteConfirmation"));
    setWindowTitle(QStringLiteral("请确认一下您的选择！"));
    setFont(ui::chineseFont(9));
    setFixedSize(clientSizeFor(6810, 3165));

    const QFont bigFont = ui::chineseFont(12);
    m_promptLabel = new QLabel(this);
    m_promptLabel->setObjectName(QStringLiteral("promptLabel"));
    m_promptLabel->setFont(bigFont);
    m_promptLabel->move(ui::pixelPoint({450, 540}));

    // The deletion can be undone for 10 seconds (the undo line): the
    // dialog says so instead of warning that it can't.
    m_undoNote = new QLabel(undoNote(), this);
    m_undoNote->setObjectName(QStringLiteral("undoNote"));
    m_undoNote->setFont(bigFont);
    m_undoNote->move(ui::pixelPoint({450, 1080}));
    m_undoNote->adjustSize();

    m_okButton = new GradientButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setCaption(QStringLiteral("确定"));
    m_okButton->setGeometry(ui::pixelRect({2250, 1935, 1500, 465}));
    m_cancelButton = new GradientButton(this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setCaption(QStringLiteral("放弃"));
    m_cancelButton->setGeometry(ui::pixelRect({4140, 1935, 1500, 465}));
    connect(m_okButton, &GradientButton::clicked, this, &DeleteConfirmation::ok);
    connect(m_cancelButton, &GradientButton::clicked, this, &QDialog::reject);
    // Comes after the label's font and place are set, since setPrompt() measures with the one and
    // takes its margin from the other.
    setPrompt(prompt);
}

// Leaves the same margin on the right as on the left: a label at 30 in a width of 450 gets 390
// pixels. A longer prompt loses its middle, so its start and end stay readable, and the tooltip
// has it whole.
void DeleteConfirmation::setPrompt(const QString &prompt)
{
    const int room = width() - 2 * m_promptLabel->x();
    m_promptLabel->setText(m_promptLabel->fontMetrics().elidedText(prompt, Qt::ElideMiddle, room));
    m_promptLabel->setToolTip(prompt);
    m_promptLabel->adjustSize();
}

DeleteChoice DeleteConfirmation::ask()
{
    // Forgets the answer of an earlier run, so that a dialog asked twice can't return an old
    // Delete.
    m_choice = DeleteChoice::Keep;
    return m_host.runDialog(*this) == QDialog::Accepted ? m_choice : DeleteChoice::Keep;
}

void DeleteConfirmation::keyPressEvent(QKeyEvent *event)
{
    // Shift and the keypad's own modifier still count as plain Enter. Combinations with Ctrl, Alt
    // or Meta go on to QDialog, as do other keys, such as Escape, which rejects.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        ok();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DeleteConfirmation::ok()
{
    // Accepting alone does not delete: ask() returns this value, which stays Keep unless it is set
    // here.
    m_choice = DeleteChoice::Delete;
    accept();
}

} // namespace dialogs
