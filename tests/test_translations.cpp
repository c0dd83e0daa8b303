// Qt's own texts in Chinese: when they are wanted, and that installing them
// turns the file chooser's labels and a failed save's message Chinese.
#include "app/translations.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

// Checks when Chinese texts for Qt's own messages are wanted and what installing them changes. The
// first test is a plain table of locale and library state; the second installs the texts into the
// running application and looks at a dialog label and a file error before and after.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void wantedFor_data();
    void wantedFor();
    void qtTextsBecomeChinese();
};

void TestTranslations::wantedFor_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<bool>("libraryExists");
    QTest::addColumn<bool>("wanted");
    // clang-format off
    QTest::newRow("Chinese system, new folder")          << QLocale(QLocale::Chinese, QLocale::China)  << false << true;
    QTest::newRow("Chinese (Taiwan) system, new folder") << QLocale(QLocale::Chinese, QLocale::Taiwan) << false << true;
    // An existing library is enough on its own, whatever the system language; the next row differs
    // only in that flag and expects false.
    QTest::newRow("English system, existing library")    << QLocale(QLocale::English, QLocale::UnitedStates) << true << true;
    QTest::newRow("English system, new folder")          << QLocale(QLocale::English, QLocale::UnitedStates) << false << false;
    QTest::newRow("C locale, new folder")                << QLocale::c() << false << false;
    // clang-format on
}

void TestTranslations::wantedFor()
{
    QFETCH(QLocale, system);
    QFETCH(bool, libraryExists);
    QFETCH(bool, wanted);
    QCOMPARE(app::wantsChineseQtTexts(system, libraryExists), wanted);
}

void TestTranslations::qtTextsBecomeChinese()
{
    const char *lookIn = "Look in:";
    // Must run before the install: with no translation loaded, translate() returns its source
    // text, which proves that the later change comes from the install.
    QCOMPARE(QCoreApplication::translate("QFileDialog", lookIn), QString::fromLatin1(lookIn));
    QVERIFY(app::installChineseQtTexts(*QCoreApplication::instance()));
    const QString translated = QCoreApplication::translate("QFileDialog", lookIn);
    QVERIFY2(translated != QLatin1String(lookIn) && !translated.isEmpty(), qPrintable(translated));

    // A save into a folder that isn't there: its reason is no longer English.
    QTemporaryDir dir;
    // QSaveFile does not create folders, so opening fails and leaves an error text to inspect.
    QSaveFile file(dir.filePath(QStringLiteral("missing/set.ini")));
    QVERIFY(!file.open(QIODevice::WriteOnly));
    const QString reason = file.errorString();
    bool hasChinese = false;
    // Looks for one character in the main block of Chinese ideographs, so the test does not depend
    // on the exact wording.
    for (const QChar c : reason)
        hasChinese = hasChinese || (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff);
    QVERIFY2(hasChinese, qPrintable(reason));
}

// No GUI is needed, since QFileDialog serves only as a translation context name.
QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
