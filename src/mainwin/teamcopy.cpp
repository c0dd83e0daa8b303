/*
 * Takes the stored team reply at the current row, lets the user choose a personal category and
 * adds the reply there. A picture reply first has its file copied, and its content is then rebuilt
 * around the copy's path. The picture is copied before the profile is written, so if that write
 * fails, a later try finds the same bytes and reuses the file.
 */
#include "mainwin/teamcopy.h"

#include "dialogs/categorychooser.h"
#include "dialogs/dialoghost.h"
#include "mainwin/itemview.h"
#include "mainwin/teamtabs.h"
#include "store/atomicfile.h"
#include "store/library.h"
#include "store/profile.h"
#include "store/snippets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mainwin {

namespace {

// Compares the full contents of both files. A file that can't be opened counts as different, so
// copyPicture moves on to another name.
bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

// The picture at source, copied into folder under its name (a free name
// when another picture has it); empty with the reason in error on failure.
QString copyPicture(const QString &source, const QString &folder, QString &error)
{
    if (!QDir().mkpath(folder)) {
        error = folder;
        return QString();
    }
    const QFileInfo info(source);
    QString target = QDir(folder).filePath(info.fileName());
    // Ends at a free name or at an identical copy. If a.png and a-2.png both hold other pictures,
    // the target becomes a-3.png.
    for (int n = 2; QFileInfo::exists(target); ++n) {
        if (sameBytes(source, target))
            return target; // copied before
        target =
            QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    }
    return store::copyFileAtomically(source, target, error) ? target : QString();
}

} // namespace

void copyToPersonal(const ItemView &items, const TeamTabs &team, const MainWindowState &state, const QStringList &names,
                    const store::Library &files, dialogs::DialogHost &dialogs,
                    const std::function<void(const QString &)> &notice)
{
    const int row = items.currentRow();
    // Category 0 means no team category is shown, and a negative row that no reply is selected.
    if (team.shownCategory() == 0 || row < 0 || state.categoryCount < 1)
        return;
    QString content = team.storedSnippet(row);
    // currentCategory counts from 1 and the chooser's start index from 0.
    dialogs::CategoryChooser chooser(names, state.currentCategory - 1, dialogs.ownerWindow());
    if (dialogs.runDialog(chooser) != QDialog::Accepted)
        return;
    const int category = chooser.chosenCategory();
    if (store::isPictureSnippet(content)) {
        QString error;
        const QString copy =
            copyPicture(store::picturePath(content), QDir(files.dataDir()).filePath(QStringLiteral("pictures")), error);
        if (copy.isEmpty()) {
            notice(QStringLiteral("图片复制失败：%1").arg(error));
            return;
        }
        content = store::pictureSnippet(QDir::toNativeSeparators(copy));
    }
    const QString stored = store::isPictureSnippet(content) ? content : store::toStoredForm(content);
    const QString section = QString::number(category);
    // The next key after the category's replies as the file has them now.
    const bool written =
        store::updateProfile(files.snippetFile(), [&](const store::ProfileDocument &doc, store::ProfileEdit &edit) {
            // Keys count from 1, so a category with three item lines gets key 4. Counting inside
            // the callback uses the same document the edit applies to.
            const int next = int(store::categoryItemLines(doc, category).size()) + 1;
            store::settingEntries(section, {{QString::number(next), stored}})(doc, edit);
        });
    if (written)
        notice(QStringLiteral("已复制到「%1」").arg(names.value(category - 1)));
}

} // namespace mainwin
