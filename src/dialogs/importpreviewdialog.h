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
    // `problems` lists the rows left out, one a line; "导入" is enabled only
    // when the file has something to import.
    ImportPreviewDialog(QWidget *owner, const QString &file, const QString &summary, const QStringList &problems,
                        bool importable);

private:
    QLabel *m_fileLabel;           // the file
    QLabel *m_summaryLabel;        // what will be added
    QPlainTextEdit *m_problemList; // the rows left out
    QPushButton *m_importButton;   // "导入"
    QPushButton *m_cancelButton;   // "取消"
};

} // namespace dialogs
