// The window's one kind of message box: a text and an OK button, titled
// with the window's title.
#pragma once

#include <QString>

namespace dialogs {
class DialogHost;
}

namespace mainwin {

// Shows `text` over the host's window, through the host, until OK.
void showMessage(dialogs::DialogHost &host, const QString &text);

} // namespace mainwin
