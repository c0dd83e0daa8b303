// The list of backups to restore from: one entry per backup, newest first,
// with its time and what it holds. Chooses a backup; restoring it is the
// main window's command.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace dialogs {

// One backup as the list shows it.
struct BackupListEntry {
    QString time;       // "2024-06-01 08:00:01"
    int categories = 0; // categories in its set.ini
    int replies = 0;    // replies in its kj.ini
};

// The list's text for one backup: "2024-06-01 08:00:01  3 个分类，120 条回复".
QString backupListText(const BackupListEntry &entry);

class BackupListDialog : public QDialog
{
    Q_OBJECT
public:
    BackupListDialog(QWidget *owner, const QList<BackupListEntry> &entries);

    // The chosen entry, -1 for none.
    int chosenRow() const;

private:
    QLabel *m_prompt;
    QListWidget *m_list;          // the backups, newest first
    QPushButton *m_restoreButton; // "恢复"
    QPushButton *m_cancelButton;  // "取消"
};

} // namespace dialogs
