// The dialogs place the keyboard focus a moment after they open, once the
// window system has settled which window is active.
#pragma once

#include <QList>
#include <QTimer>

namespace dialogs {

// A one-shot timer that fires kFocusDelayMs after its dialog is first shown
// and then gives the focus to each of its candidates that isn't hidden, in
// turn: the last of them keeps it. Starting the timer again (after a click,
// say) places the focus again.
class FocusTimer : public QTimer
{
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 111;

    // The candidates are children of `dialog`.
    FocusTimer(QWidget *dialog, const QList<QWidget *> &candidates);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeFocus();

    QList<QWidget *> m_candidates;
    bool m_dialogShown = false; // the dialog has been shown once already
};

} // namespace dialogs
