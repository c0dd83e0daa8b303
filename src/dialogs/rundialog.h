// Shows one of the editing dialogs the way they all open.
#pragma once

class QDialog;

namespace dialogs {

class DialogHost;

// Shows `dialog` modally, topmost and centred on the host's owner window,
// and returns its result. The window that had the focus before (the chat
// window) gets it back once the dialog has closed; a dialog run over another
// one (a question before closing) is centred on that one and leaves the
// focus with it. Create the dialog afresh
// for each opening, e.g. on the stack, so it is destroyed on close.
int runDialog(QDialog &dialog, DialogHost &host);

} // namespace dialogs
