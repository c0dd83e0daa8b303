// The red line above the item list: it tells of the latest failed write,
// the latest failed backup, else of what is wrong with the data files, else
// of the team library's latest failure, else of a hotkey that can't be had,
// or shows a notice; hidden when there is nothing to tell. The list makes
// room for it.
#pragma once

#include "mainwin/layout.h"
#include "store/profilefile.h"

#include <QString>

#include <optional>

class QLabel;
class QPushButton;

namespace mainwin {

class MainWindow;

class StatusLine
{
public:
    explicit StatusLine(MainWindow &window);

    // The line's height, in pixels, while it is shown.
    static constexpr int kHeightPx = 20;

    // Shows a message without taking the focus, until the next update.
    void showNotice(const QString &text);
    // Takes note of a write: a failure is shown (and the window reloads what
    // the files hold) until a later write succeeds.
    void noteWrite(const store::WriteStatus &status);
    // Shows the latest failed write, else what is wrong with the data files,
    // else hides the line.
    void update();
    // Pixels the line takes above the list: its height, 0 while hidden.
    int shownHeight() const;
    // Lays the line over the top of the list at `list` (twips).
    void placeOver(const TwipsRect &list);

private:
    void show(const QString &text, const QString &tip);

    MainWindow &w;
    QLabel *m_line = nullptr;
    QPushButton *m_convert = nullptr;                 // "转换为 GBK", while a data file is UTF-8 without a mark
    std::optional<store::WriteStatus> m_writeFailure; // the latest write, when it failed
};

} // namespace mainwin
