#include "dialogs/rundialog.h"

#include "dialogs/dialoghost.h"
#include "platform/windowplatform.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace dialogs {

namespace {

// The area to centre on: the owner's frame, else the primary screen.
QRect centringArea(const QWidget *owner)
{
    if (owner)
        return owner->frameGeometry();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// How many dialogs run now, one over another. Only the outermost one notes
// the chat window and hands the focus back to it: one asked over a dialog
// closes into that dialog.
int openDialogs = 0;

// Centres `dialog` on `area`, kept on the screen that holds the area's
// centre.
void centre(QDialog &dialog, const QRect &area)
{
    QRect place(QPoint(0, 0), dialog.size());
    place.moveCenter(area.center());
    if (const QScreen *screen = QGuiApplication::screenAt(area.center())) {
        const QRect room = screen->availableGeometry();
        place.moveLeft(qMax(room.left(), qMin(place.left(), room.right() - place.width() + 1)));
        place.moveTop(qMax(room.top(), qMin(place.top(), room.bottom() - place.height() + 1)));
    }
    dialog.move(place.topLeft());
}

} // namespace

int runDialog(QDialog &dialog, DialogHost &host)
{
    platform::WindowPlatform &windows = host.windowPlatform();
    dialog.setModal(true);
    windows.makeDialogTopmost(&dialog);
    // A dialog opened over another one is centred on that one.
    const QWidget *parent = dialog.parentWidget();
    centre(dialog, centringArea(parent ? parent->window() : host.ownerWindow()));
    if (openDialogs++ == 0)
        windows.rememberActiveWindow();
    const int result = dialog.exec();
    if (--openDialogs == 0)
        windows.restoreActiveWindow();
    return result;
}

} // namespace dialogs
