/*
 * Builds a message box without an icon over the host's window and lets the host run it.
 */
#include "mainwin/message.h"

#include "dialogs/dialoghost.h"
#include "mainwin/windowstate.h"

#include <QMessageBox>

namespace mainwin {

void showMessage(dialogs::DialogHost &host, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, kWindowTitle, text, QMessageBox::Ok, host.ownerWindow());
    host.runDialog(box);
}

} // namespace mainwin
