#include "mainwin/teamcopy.h"

#include "dialogs/categorychooser.h"
#include "mainwin/disksync.h"
#include "mainwin/itemview.h"
#include "mainwin/mainwindow.h"
#include "mainwin/teamtabs.h"
#include "store/atomicfile.h"
#include "store/profile.h"
#include "store/snippets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mainwin {

namespace {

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
    for (int n = 2; QFileInfo::exists(target); ++n) {
        if (sameBytes(source, target))
            return target; // copied before
        target =
            QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    }
    return store::copyFileAtomically(source, target, error) ? target : QString();
}

} // namespace

void copyToPersonal(MainWindow &w)
{
    const int row = w.items().currentRow();
    if (w.teamTabs().shownCategory() == 0 || row < 0 || w.state().categoryCount < 1)
        return;
    QString content = w.teamTabs().storedSnippet(row);
    dialogs::CategoryChooser chooser(w.categoryNames(), w.state().currentCategory - 1, &w);
    if (w.runDialog(chooser) != QDialog::Accepted)
        return;
    const int category = chooser.chosenCategory();
    if (store::isPictureSnippet(content)) {
        QString error;
        const QString copy =
            copyPicture(store::picturePath(content), QDir(w.dataDir()).filePath(QStringLiteral("pictures")), error);
        if (copy.isEmpty()) {
            w.showNotice(QStringLiteral("图片复制失败：%1").arg(error));
            return;
        }
        content = store::pictureSnippet(QDir::toNativeSeparators(copy));
    }
    const QString stored = store::isPictureSnippet(content) ? content : store::toStoredForm(content);
    const QString section = QString::number(category);
    // The next key after the category's replies as the file has them now.
    const bool written =
        store::updateProfile(w.kjPath(), [&](const store::ProfileDocument &doc, store::ProfileEdit &edit) {
            const int next = int(store::categoryItemLines(doc, category).size()) + 1;
            store::settingEntries(section, {{QString::number(next), stored}})(doc, edit);
        });
    if (written)
        w.showNotice(QStringLiteral("已复制到「%1」").arg(w.categoryNames().value(category - 1)));
}

} // namespace mainwin
