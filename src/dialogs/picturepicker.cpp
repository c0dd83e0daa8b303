#include "dialogs/picturepicker.h"

#include "platform/openable.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace dialogs {

QString FileDialogPicturePicker::pickPicture(QWidget *parent, const QString &title, const QString &startDir,
                                             const QString &filter)
{
    // Only the filter's name is shown, as the long pattern list would crowd
    // the dialog.
    const QString path =
        QFileDialog::getOpenFileName(parent, title, startDir, filter, nullptr, QFileDialog::HideNameFilterDetails);
    return QDir::toNativeSeparators(path);
}

QString pictureFilter()
{
    QStringList patterns;
    for (const QString &extension : platform::pictureExtensions())
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return QStringLiteral("图片文件 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace dialogs
