// The user guide in a reading window of its own: above all other windows,
// never taking the keyboard focus (the chat window keeps it), scrolled with
// the wheel and closed with its close box.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace platform {
class WindowPlatform;
}

namespace help {

// The guide's text, Markdown, built into the program.
QString guideMarkdown();

class GuideWindow : public QWidget
{
    Q_OBJECT
public:
    explicit GuideWindow(platform::WindowPlatform &platform, QWidget *owner = nullptr);

    // Shows the window beside `owner`'s window, or brings it forward when
    // it is open already; it keeps where the user put it.
    void showBeside(const QWidget *owner);

private:
    QTextBrowser *m_text;
    bool m_placed = false;
};

} // namespace help
