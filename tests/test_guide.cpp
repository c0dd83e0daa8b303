// The user guide: "使用说明" shows it in a reading window of the program's
// own, made once, and the guide speaks of every command of the menu.
#include "formfixture.h"
#include "help/guidewindow.h"
#include "mainwin/commands.h"
#include "mainwin/menulogic.h"
#include "platform/null/nullrecording.h"

#include <QImage>
#include <QMetaEnum>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

using namespace mainwin;

class TestGuide : public QObject
{
    Q_OBJECT
private slots:
    void menuShowsGuideWindow();
    void guideNamesEveryCommand();
    void introSaysWhatAClickDoes();
};

void TestGuide::menuShowsGuideWindow()
{
    FormFixture f(QString(), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\n"));
    f.form->load();
    f.form->commands().choose(MenuItem::UserGuide);
    auto *guide = f.form->findChild<help::GuideWindow *>(QStringLiteral("guideWindow"));
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    QVERIFY(guide->isWindow());
    QVERIFY(f.platform.recording->windowCalls().contains(QStringLiteral("topmost no-activate: guideWindow")));
    const auto *text = childNamed<QTextBrowser>(*guide, QStringLiteral("guideText"));
    QVERIFY(text->toPlainText().contains(QStringLiteral("五、备份与撤销")));
    QCOMPARE(text->focusPolicy(), Qt::NoFocus);
    // Its pictures are built in.
    for (const char *picture : {"replies.png", "paste-keys.png"}) {
        const QImage image = text->document()
                                 ->resource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(picture)))
                                 .value<QImage>();
        QVERIFY2(!image.isNull(), picture);
    }

    // Closed with its close box, then asked for again: the same window.
    QVERIFY(guide->close());
    QVERIFY(!guide->isVisible());
    f.form->commands().choose(MenuItem::UserGuide);
    QVERIFY(guide->isVisible());
    QCOMPARE(f.form->findChildren<help::GuideWindow *>().size(), 1);
}

void TestGuide::guideNamesEveryCommand()
{
    FormFixture f(QString(), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\n"));
    f.form->load();
    const QString guide = help::guideMarkdown();
    QVERIFY(!guide.isEmpty());
    const QMetaEnum items = QMetaEnum::fromType<MenuItem>();
    for (int i = 0; i < items.keyCount(); ++i) {
        const auto item = static_cast<MenuItem>(items.value(i));
        if (item == MenuItem::About || item == MenuItem::UserGuide)
            continue;
        // "左移 ←" is written as it stands; the guide may leave out a
        // trailing "…".
        QString caption = formtest::menuItem(*f.form, item)->caption();
        if (caption.endsWith(QChar(0x2026)))
            caption.chop(1);
        QVERIFY2(guide.contains(caption), qPrintable(caption));
    }
}

void TestGuide::introSaysWhatAClickDoes()
{
    // The opening paragraph agrees with section 一: a click copies, a
    // double-click pastes; it never says a click sends.
    const QString guide = help::guideMarkdown();
    const QString intro = guide.section(QStringLiteral("\n\n"), 1, 1);
    QVERIFY2(intro.contains(QStringLiteral("单击")) && intro.contains(QStringLiteral("复制")), qPrintable(intro));
    QVERIFY2(intro.contains(QStringLiteral("双击")) && intro.contains(QStringLiteral("粘贴")), qPrintable(intro));
    QVERIFY2(!intro.contains(QStringLiteral("点一下")), qPrintable(intro));
    const QString sending = guide.section(QStringLiteral("## 一、发送"), 1).section(QStringLiteral("## "), 0, 0);
    QVERIFY(sending.contains(QStringLiteral("**单击**列表中的一条内容：内容（文字或图片）被复制到剪贴板")));
}

QTEST_MAIN(TestGuide)
#include "test_guide.moc"
