// The menu commands that look after the library as a whole: restoring a
// backup, exporting the library to a CSV or JSON file, and importing one.
// Each asks through small topmost dialogs, shows every failure, and shows
// what the files hold once it has changed them.
#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

namespace dialogs {
class DialogHost;
class ExchangeFileChooser;
} // namespace dialogs
namespace platform {
class WindowPlatform;
}
namespace store {
class Library;
}

namespace mainwin {

class DiskSync;
class LibraryBackups;

// The question before a restore; time as the list of backups shows it.
QString restoreQuestion(const QString &time);
// How the list of backups shows a backup's time.
QString backupTimeText(const QDateTime &time);

class LibraryCommands
{
public:
    // Commands on `files`, asking through `dialogs` and the file chooser
    // (with the focus kept aside by `windows`), backed up by `backups`; the
    // parts show what the files hold afterwards through `disk`.
    LibraryCommands(dialogs::DialogHost &dialogs, const store::Library &files, LibraryBackups &backups, DiskSync &disk,
                    platform::WindowPlatform &windows);
    ~LibraryCommands();

    // The file chooser of export and import (tests put in their own).
    void setFileChooser(std::unique_ptr<dialogs::ExchangeFileChooser> chooser);

    // "恢复备份…": lists the backups, newest first, and puts back the chosen
    // one after asking; the files as they were become a backup first.
    void restoreBackup();
    // "导出…": writes the library to the chosen file, JSON for a name ending
    // in ".json", else CSV.
    void exportLibrary();
    // "导入…": shows the dry run of importing the chosen file and, when the
    // user agrees, backs up the library and adds the new categories and
    // replies.
    void importLibrary();
    // "转换为 GBK" (on the red line while a data file is UTF-8 without a
    // mark): backs up the library, then writes those files in GBK, their
    // text unchanged, both in one commit.
    void convertToGbk();

private:
    // Asks the chooser with the chat window's focus kept aside.
    QString chooseFile(bool forExport);

    dialogs::DialogHost &m_dialogs;
    const store::Library &m_files;
    LibraryBackups &m_backups;
    DiskSync &m_disk;
    platform::WindowPlatform &m_windows;
    std::unique_ptr<dialogs::ExchangeFileChooser> m_chooser;
};

} // namespace mainwin
