// Qt's own texts in Chinese: the file chooser's labels and buttons, the
// message boxes' buttons and the file classes' error messages, which the
// red status line shows after "保存失败：".
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace app {

// Whether Qt's texts should be Chinese: when the system language is
// Chinese, or when the data folder already holds a library (kj.ini is GBK,
// kept by Chinese-speaking users) whatever the system language.
bool wantsChineseQtTexts(const QLocale &system, bool libraryExists);

// Installs Qt's Chinese translation (qtbase_zh_CN.qm from Qt's translations
// folder) into `app`; the translator lives as long as `app`. Returns false,
// changing nothing, when the file is missing or can't be loaded.
bool installChineseQtTexts(QCoreApplication &app);

// Both of the above for the data folder `dataDir`, with the system locale.
bool installQtTextsFor(QCoreApplication &app, const QString &dataDir);

} // namespace app
