// The red line above the item list: it tells of the latest failed write,
// the latest failed backup, else of what is wrong with the data files, else
// of the team library's latest failure, else of a hotkey that can't be had,
// or shows a notice; hidden when there is nothing to tell. The list makes
// room for it.
#pragma once

#include "mainwin/layout.h"
#include "store/profilefile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace mainwin {

// What the line may tell besides a failed write, in the order it prefers
// them (the window gathers them: MainWindow::updateStatusLine).
struct StatusFacts {
    QString backupFailure;     // the latest failed backup
    QStringList problems;      // what is wrong with the data files (DiskSync::problems)
    QString teamFailure;       // the team library's latest failure
    QString hotkeyProblem;     // a hotkey that can't be had
    bool unmarkedUtf8 = false; // a data file is UTF-8 without a mark: "转换为 GBK" is offered
};

class StatusLine : public QObject
{
    Q_OBJECT
public:
    // The line of `window`, over the top of its item list.
    explicit StatusLine(QWidget &window);

    // The line's height, in pixels, while it is shown.
    static constexpr int kHeightPx = 20;

    // Shows a message without taking the focus, until the next update.
    void showNotice(const QString &text);
    // Takes note of a write: a failure is kept, to be shown until a later
    // write succeeds. Returns whether the line must be updated.
    bool noteWrite(const store::WriteStatus &status);
    // Shows the latest failed write, else what `facts` tell, else hides the
    // line.
    void update(const StatusFacts &facts);
    // Pixels the line takes above the list: its height, 0 while hidden.
    int shownHeight() const;
    // Lays the line over the top of the list at `list` (twips).
    void placeOver(const TwipsRect &list);

signals:
    // The line was shown, changed or hidden: what lies under it moves.
    void shownChanged();
    // "转换为 GBK" was clicked.
    void conversionRequested();

private:
    void show(const QString &text, const QString &tip);

    QLabel *m_line = nullptr;
    QPushButton *m_convert = nullptr;                 // "转换为 GBK", while a data file is UTF-8 without a mark
    std::optional<store::WriteStatus> m_writeFailure; // the latest write, when it failed
};

} // namespace mainwin
