// The 确定 and 取消 buttons at the foot of the small laid-out dialogs.
#pragma once

class QDialog;
class QDialogButtonBox;

namespace dialogs {

// A button box for `dialog` whose 确定 accepts it and whose 取消 rejects it.
QDialogButtonBox *okCancelButtons(QDialog *dialog);

} // namespace dialogs
