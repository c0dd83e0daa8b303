// The question a dialog asks before it closes on changes the user made:
// "放弃所做的修改？", answered Yes (close, dropping them) or No (stay open).
#pragma once

#include <QString>

class QDialog;

namespace dialogs {

class DialogHost;

// The question's text.
QString discardQuestionText();

// Asks over `dialog`, through the host's dialog runner, whether to drop the
// changes made in it; true when the answer is Yes. No is the default
// button, so a stray Enter keeps what was typed.
bool discardConfirmed(QDialog &dialog, DialogHost &host);

} // namespace dialogs
