// The small box that asks for the texts of a reply's {输入:…} at a send.
// The window it lies on never takes the keyboard focus, so the box borrows
// it the way the search field does and hands it back before the paste.
#pragma once

#include "send/replysender.h"

#include <QFrame>
#include <QList>

class QLabel;
class QLineEdit;

namespace platform {
class WindowPlatform;
}

namespace send {

class InputPrompt : public QFrame, public InputAsker
{
    Q_OBJECT
public:
    // Time the window manager gets to hand the focus back before the
    // answers go to the paste, in milliseconds.
    static constexpr int kFocusReturnMs = 150;

    // A box over the top of `host` (the main window), which `window` lends
    // the focus while the box asks.
    InputPrompt(QWidget *host, platform::WindowPlatform &window);

    // Shows one field per name (Enter goes to the next, on the last sends;
    // Esc cancels) and borrows the focus.
    void ask(const QStringList &names, std::function<void(Answers)> done) override;
    // Whether it is asking now.
    bool asking() const { return bool(m_done); }
    // Cancels the asking, as Esc does (the user turned to the list).
    void cancel();
    // The fields, in the order of the names.
    const QList<QLineEdit *> &fields() const { return m_fields; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Ends the asking: answers (or none), the focus given back or left
    // where the user put it.
    void finish(bool answered, bool giveBack);

    QWidget *m_host;
    platform::WindowPlatform &m_window;
    QLabel *m_title = nullptr;
    QList<QLineEdit *> m_fields;
    QList<QWidget *> m_rows; // each field with its name
    QStringList m_names;
    std::function<void(Answers)> m_done;
};

} // namespace send
