// The main window at real scale, under the offscreen platform: with any
// number of categories up to 255, at the smallest, the default and a large
// size, with the preview shown or hidden, the item list shows five replies
// whole, the preview two lines, and the tab rows scroll in what is left.
#include "formfixture.h"
#include "mainwin/itemview.h"
#include "mainwin/statusline.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace mainwin;
using namespace formtest;

namespace {

// A library of `count` categories; the first holds eight replies, the
// second line of each long enough to be cut at the list's edge.
QString library()
{
    QString kj = QStringLiteral("[1]\r\n");
    for (int i = 1; i <= 8; ++i)
        kj += QStringLiteral("%1=\"第%1条：亲，您好，这是一条足够长的回复，长到列表的一行放不下它\"\r\n").arg(i);
    return kj;
}

QString settings(int count, bool preview, QSize outer)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << QStringLiteral("售后问题%1").arg(n);
    return settingsText(names, count, preview) +
           QStringLiteral("width=\"%1\"\r\nheight=\"%2\"\r\n").arg(outer.width()).arg(outer.height());
}

// Whether `inner` lies wholly inside `outer`.
bool within(const QRect &inner, const QRect &outer)
{
    return outer.contains(inner.topLeft()) && outer.contains(inner.bottomRight());
}

// Checks the window's layout; a message for the first fault, else empty.
QString layoutFault(MainWindow &w, bool preview)
{
    const EmptyHintList *list = itemList(w);
    if (!list->isVisible())
        return QStringLiteral("no list");
    // Five replies whole (the red line, when it shows, takes the list's top).
    const QRect viewport(list->viewport()->mapTo(&w, QPoint(0, 0)), list->viewport()->size());
    for (int row = 0; row < kMinListEntries; ++row) {
        const QRect entry = entryRect(list, row).translated(viewport.topLeft());
        if (!within(entry, viewport))
            return QStringLiteral("reply %1 not whole in the list (%2 px high)").arg(row + 1).arg(viewport.height());
    }
    if (statusLine(w)->isVisible() && statusLine(w)->geometry().bottom() >= viewport.top())
        return QStringLiteral("red line over the replies");
    if (list->geometry().bottom() >= w.height())
        return QStringLiteral("list past the window's foot");
    // The tabs shown lie above the list.
    for (int n = 0; n <= w.state().categoryCount; ++n) {
        const GradientButton *t = tab(w, n);
        if (t->isVisible() && t->geometry().bottom() >= list->geometry().top())
            return QStringLiteral("tab %1 over the list").arg(n);
    }
    // The first row shown holds the first tab, or the last row the last.
    const int count = w.state().categoryCount;
    if (!tab(w, w.tabs().firstShownRow() == 0 ? 1 : count)->isVisible())
        return QStringLiteral("tab %1 not shown").arg(w.tabs().firstShownRow() == 0 ? 1 : count);
    const QPlainTextEdit *text = previewEdit(w);
    if (!preview)
        return text->isVisible() ? QStringLiteral("preview shown") : QString();
    // Two lines of preview, under the list and inside the window.
    if (!text->isVisible())
        return QStringLiteral("no preview");
    const int lines = 2 * text->fontMetrics().lineSpacing() + 2 * qCeil(text->document()->documentMargin());
    if (text->viewport()->height() < lines)
        return QStringLiteral("preview %1 px high, two lines need %2").arg(text->viewport()->height()).arg(lines);
    if (text->geometry().top() < list->geometry().bottom())
        return QStringLiteral("preview over the list");
    if (text->geometry().bottom() >= w.height())
        return QStringLiteral("preview past the window's foot");
    return QString();
}

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void keepsRoomForListAndPreview_data();
    void keepsRoomForListAndPreview();
    void previewSwitchedOnMakesRoom();
    void longRepliesEndInEllipsis();
};

void TestWindowLayout::keepsRoomForListAndPreview_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QSize>("outer"); // twips
    const QList<std::pair<const char *, QSize>> sizes = {
        {"smallest", QSize(kMinWindowWidth, kMinWindowHeight)},
        {"default", QSize(kDefaultWindowWidth, kDefaultWindowHeight)},
        {"large", QSize(11000, 9000)}, // the offscreen screen's height
    };
    for (const int count : {1, 80, 120, 255})
        for (const bool preview : {true, false})
            for (const auto &[name, size] : sizes)
                QTest::addRow("%d categories, preview %s, %s", count, preview ? "shown" : "hidden", name)
                    << count << preview << size;
}

void TestWindowLayout::keepsRoomForListAndPreview()
{
    QFETCH(int, count);
    QFETCH(bool, preview);
    QFETCH(QSize, outer);
    FormFixture f(library(), settings(count, preview, outer));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    MainWindow &w = *f.form;
    QCOMPARE(w.frameGeometry().size(), QSize(toPixels(outer.width()), toPixels(outer.height())));
    QCOMPARE(w.items().previewShown(), preview);
    const QString fault = layoutFault(w, preview);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Scrolled to the last row, the same holds.
    w.tabs().scrollRows(1000);
    QVERIFY2(layoutFault(w, preview).isEmpty(), qPrintable(layoutFault(w, preview)));
    // And under the red line.
    w.showNotice(QStringLiteral("快捷键 Ctrl+Alt+V 已被其他程序占用"));
    QVERIFY(statusLine(w)->isVisible());
    QVERIFY2(layoutFault(w, preview).isEmpty(), qPrintable(layoutFault(w, preview)));
    // Tabs scroll only when not all rows fit.
    QCOMPARE(widget<GradientButton>(w, QStringLiteral("tabsDownArrow"))->isVisible(), w.tabs().scrolls());
    if (count == 1)
        QVERIFY(!w.tabs().scrolls());
}

void TestWindowLayout::previewSwitchedOnMakesRoom()
{
    // 255 categories in the default window: "显示预览框" turns the preview
    // on, and the tabs give up rows for it.
    FormFixture f(library(), settings(255, false, QSize(kDefaultWindowWidth, kDefaultWindowHeight)));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    MainWindow &w = *f.form;
    const int bottomBefore = w.tabs().tabsBottom();
    w.items().setPreviewShown(true);
    QVERIFY(w.tabs().tabsBottom() < bottomBefore);
    QVERIFY2(layoutFault(w, true).isEmpty(), qPrintable(layoutFault(w, true)));
    w.items().setPreviewShown(false);
    QCOMPARE(w.tabs().tabsBottom(), bottomBefore);
    QVERIFY2(layoutFault(w, false).isEmpty(), qPrintable(layoutFault(w, false)));
}

void TestWindowLayout::longRepliesEndInEllipsis()
{
    // Replies longer than the list is wide end at its edge in "…", with
    // the whole reply in the tool tip; nothing scrolls sideways. The search
    // results do the same.
    FormFixture f(library(), settings(1, true, QSize(kDefaultWindowWidth, kDefaultWindowHeight)));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    MainWindow &w = *f.form;
    auto *results = widget<QListWidget>(w, QStringLiteral("searchResults"));
    QTest::keyClicks(widget<QLineEdit>(w, QStringLiteral("searchField")), QStringLiteral("hui"));
    // Once the index is built, on another thread.
    QTRY_VERIFY(results->count() > 0);
    for (QAbstractItemView *list :
         {static_cast<QAbstractItemView *>(itemList(w)), static_cast<QAbstractItemView *>(results)}) {
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        const QRect entry = entryRect(list, 0);
        QVERIFY(entry.width() <= list->viewport()->width());
        const QString text = entryIndex(list, 0).data().toString();
        QVERIFY(list->fontMetrics().horizontalAdvance(text) > list->viewport()->width());
        QHelpEvent help(QEvent::ToolTip, entry.center(), list->viewport()->mapToGlobal(entry.center()));
        QCoreApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(QStringLiteral("长到列表的一行放不下它")), qPrintable(QToolTip::text()));
        QToolTip::hideText();
    }
}

QTEST_MAIN(TestWindowLayout)
#include "test_windowlayout.moc"
