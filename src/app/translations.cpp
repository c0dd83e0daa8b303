/*
 * Decides whether Qt's own texts should be Chinese and, if so, hands the application a translator
 * for them.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

bool wantsChineseQtTexts(const QLocale &system, bool libraryExists)
{
    return libraryExists || system.language() == QLocale::Chinese;
}

bool installChineseQtTexts(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Installing is tried only after a successful load. On either failure the translator is
    // deleted here, as it would otherwise stay a child of app.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

bool installQtTextsFor(QCoreApplication &app, const QString &dataDir)
{
    const bool libraryExists = QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("kj.ini")));
    // False means either that Chinese isn't wanted or that it couldn't be installed.
    return wantsChineseQtTexts(QLocale::system(), libraryExists) && installChineseQtTexts(app);
}

} // namespace app
