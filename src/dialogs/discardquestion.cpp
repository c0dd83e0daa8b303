/*
 * Builds a Yes/No box titled like the dialog it covers and has the host run it.
 */
#include "dialogs/discardquestion.h"

#include "dialogs/dialoghost.h"

#include <QMessageBox>

namespace dialogs {

QString discardQuestionText()
{
    return QStringLiteral("放弃所做的修改？");
}

bool discardConfirmed(QDialog &dialog, DialogHost &host)
{
    QMessageBox question(QMessageBox::Question, dialog.windowTitle(), discardQuestionText(),
                         QMessageBox::Yes | QMessageBox::No, &dialog);
    question.setObjectName(QStringLiteral("discardQuestion"));
    question.setDefaultButton(QMessageBox::No);
    // Escape counts as No, so dismissing the question keeps the changes.
    question.setEscapeButton(QMessageBox::No);
    return host.runDialog(question) == QMessageBox::Yes;
}

} // namespace dialogs
