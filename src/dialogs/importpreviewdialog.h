// The dry run of an import, for the user to confirm: what will be added,
// and the rows that will be left out with their line numbers.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dialogs {

class ImportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    // `file` is the file to import; `summary` says what will be added;
    // `problems` lists the rows left out, one a line.
    ImportPreviewDialog(QWidget *owner, const QString &file, const QString &summary, const QStringList &problems);

    QLabel *fileLabel = nullptr;    // the file
    QLabel *summaryLabel = nullptr; // what will be added
    QPlainTextEdit *problemList = nullptr;
    QPushButton *importButton = nullptr; // "导入"
    QPushButton *cancelButton = nullptr; // "取消"
};

} // namespace dialogs
