#include "dialogs/exchangefilechooser.h"

#include <QDir>
#include <QFileDialog>

namespace dialogs {
namespace {

// The types offered for export, and the ending each gives a bare name.
const QString kCsvFilter = QStringLiteral("CSV 表格 (*.csv)");
const QString kJsonFilter = QStringLiteral("JSON 文件 (*.json)");

} // namespace

QString FileDialogExchangeChooser::exportFile(QWidget *parent, const QString &startDir)
{
    QString filter = kCsvFilter;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("导出到"),
                                                QDir(startDir).filePath(QStringLiteral("快捷回复.csv")),
                                                kCsvFilter + QStringLiteral(";;") + kJsonFilter, &filter);
    if (path.isEmpty())
        return path;
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        path += filter == kJsonFilter ? QStringLiteral(".json") : QStringLiteral(".csv");
    return QDir::toNativeSeparators(path);
}

QString FileDialogExchangeChooser::importFile(QWidget *parent, const QString &startDir)
{
    // Lower and upper case: the file dialogs of Linux desktops match
    // case-sensitively.
    const QString filter = QStringLiteral("可导入的文件 (*.csv *.json kj.ini *.CSV *.JSON KJ.INI);;所有文件 (*)");
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("导入"), startDir, filter);
    return QDir::toNativeSeparators(path);
}

} // namespace dialogs
