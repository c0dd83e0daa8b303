#include "dialogs/picturepicker.h"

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
    static const char *const extensions[] = {"bmp", "dib", "gif", "jpg", "jpeg", "png", "wmf", "emf", "ico", "cur"};
    QStringList patterns;
    for (const char *extension : extensions) {
        const QString lower = QString::fromLatin1(extension);
        patterns << QStringLiteral("*.") + lower << QStringLiteral("*.") + lower.toUpper();
    }
    return QStringLiteral("图片文件 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace dialogs
