/*
 * Watches its dialog for the first show event, then waits briefly before moving the focus through
 * the candidates.
 */
#include "dialogs/focustimer.h"

#include <QEvent>
#include <QWidget>

namespace dialogs {

FocusTimer::FocusTimer(QWidget *dialog, const QList<QWidget *> &candidates) : QTimer(dialog), m_candidates(candidates)
{
    setObjectName(QStringLiteral("focusTimer"));
    setSingleShot(true);
    setInterval(kFocusDelayMs);
    connect(this, &QTimer::timeout, this, &FocusTimer::placeFocus);
    dialog->installEventFilter(this);
}

void FocusTimer::placeFocus()
{
    for (QWidget *candidate : m_candidates)
        if (!candidate->isHidden())
            candidate->setFocus();
}

bool FocusTimer::eventFilter(QObject *watched, QEvent *event)
{
    // Later show events are ignored, so hiding and showing the dialog again leaves the focus
    // alone.
    if (watched == parent() && event->type() == QEvent::Show && !m_dialogShown) {
        m_dialogShown = true;
        start();
    }
    // The event is only observed and still reaches the dialog.
    return QTimer::eventFilter(watched, event);
}

} // namespace dialogs
