// The search in the window (offscreen, the null platform recording the focus
// requests and keys): results from every category over the list, the
// keyboard, the focus lent for typing and given back, and sending a result
// as the list sends.
#include "formfixture.h"
#include "mainwin/commands.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/reorder.h"
#include "mainwin/searchpanel.h"
#include "mainwin/snippetsender.h"
#include "platform/null/nullrecording.h"
#include "store/snippets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace mainwin;
using namespace formtest;

namespace {

// The two names come back in the results: each line of the result list starts with its category's
// name in 【】, so 售后 marks a hit from category 2.
const QString kSettings = QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\nshowTxt=\"True\"\r\n");
// Positions and wording both matter to the cases. "nh" has to match one snippet in each category,
// and 您好，退货请寄回 is the second of category 2, which becomes row 1. The [fh] marks a line break: a
// line feed on the clipboard, a space in a list line.
const QString kLibrary = QStringLiteral("[1]\r\n1=\"亲，您好\"\r\n2=\"再见\"\r\n3=\"欢迎光临[fh]今天包邮\"\r\n"
                                        "[2]\r\n1=\"好的\"\r\n2=\"您好，退货请寄回\"\r\n3=\"Hello World\"\r\n");

QLineEdit *searchField(const MainWindow &w)
{
    return widget<QLineEdit>(w, QStringLiteral("searchField"));
}

QListWidget *searchResults(const MainWindow &w)
{
    return widget<QListWidget>(w, QStringLiteral("searchResults"));
}

// Rows are kept in display order, so comparing the result with an expected list checks the ranking
// as well as the hits.
QStringList lines(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// visualItemRect answers in viewport coordinates, so the point has to be sent to list->viewport(),
// not to the list itself.
QPoint resultPoint(QListWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    return QPoint(r.left() + 10, r.center().y());
}

// Control has to enclose the V. The cases compare the whole recorded list, so a missing or extra
// key fails them too.
QStringList pasteKeys()
{
    return {"LeftControl down", "V down", "V up", "LeftControl up"};
}

} // namespace

// Each case drives the real window with simulated keys and clicks, then reads three outcomes: the
// focus requests and keys in the platform recording, the clipboard, and the window's own state.
// The index must be ready before anything is typed. A paste comes after the focus is given back
// and needs the event loop to run, so cases either retry until it is recorded or wait to show that
// none follows.
class TestSearchPanel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fieldSitsAboveTheTabs();
    void resultsFromEveryCategoryOverTheList_data();
    void resultsFromEveryCategoryOverTheList();
    void clickOnFieldLendsTheFocus();
    void enterPastesAfterGivingTheFocusBack();
    void controlEnterOnlyCopies();
    void escapeClearsAndGivesTheFocusBack();
    void arrowsMoveTheHighlight();
    void previewFollowsTheHighlight();
    void clickAndDoubleClickOnResultsSendAsTheList();
    void resultChangedInTheFileIsNotSent();
    void theListTakesTheMouseBackFromTyping();
    void searchAndReorderExcludeEachOther();
    void tabClickEndsTheSearch();

private:
    // Owns the window that w points to. Replacing or resetting it destroys that window, and w must
    // be set again before its next use.
    std::unique_ptr<FormFixture> f;
    MainWindow *w = nullptr;
};

// Qt Test runs this before each case and each data row, and skips the case if a check in here
// fails.
void TestSearchPanel::init()
{
    f = std::make_unique<FormFixture>(kLibrary, kSettings);
    w = f->form.get();
    w->load();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The index is built on another thread; these cases type once it is.
    w->search().prepare();
    QTRY_VERIFY(w->search().indexReady());
    // Cases compare the complete list of recorded calls, so whatever starting up recorded has to
    // go first.
    f->platform.recording->clear();
    // The clipboard belongs to the application, not to the fixture, so text copied by an earlier
    // case would still be there. Several cases take an empty clipboard as proof that nothing was
    // copied.
    QGuiApplication::clipboard()->clear();
}

// The borrowed pointer is dropped first, so it never outlives the window.
void TestSearchPanel::cleanup()
{
    w = nullptr;
    f.reset();
}

void TestSearchPanel::fieldSitsAboveTheTabs()
{
    QLineEdit *field = searchField(*w);
    QCOMPARE(field->placeholderText(), QStringLiteral("搜索回复（拼音首字母亦可）"));
    QVERIFY(field->isVisible());
    QVERIFY(field->geometry().bottom() < tab(*w, 1)->geometry().top());
    // Tab 0 is the Help tab, the others are numbered by category. The field has to clear both
    // kinds.
    QVERIFY(field->geometry().bottom() < tab(*w, 0)->geometry().top());
    QCOMPARE(field->geometry().left(), itemList(*w)->geometry().left());
    QCOMPARE(field->width(), itemList(*w)->width());
    QVERIFY(itemList(*w)->geometry().top() > tab(*w, 0)->geometry().bottom());
}

// Each row gives one run of the case below. Results are expected best first, not in category
// order: for "nh" the 售后 text, which begins with 您好, precedes the 常用 one, where 您好 follows another
// word.
void TestSearchPanel::resultsFromEveryCategoryOverTheList_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    // clang-format off
    QTest::newRow("initials, both categories") << "nh"
        << QStringList{"【售后】您好，退货请寄回", "【常用】亲，您好"};
    // The characters read qin, nin, hao, so the query is not their complete run of letters, and it
    // also passes over the comma.
    QTest::newRow("full pinyin") << "qinhao" << QStringList{"【常用】亲，您好"};
    QTest::newRow("Latin in any case") << "WORLD" << QStringList{"【售后】Hello World"};
    // The match begins after the line break, in the middle of the snippet.
    QTest::newRow("a line break shows as on the list") << "jintian"
        << QStringList{"【常用】欢迎光临 今天包邮"};
    QTest::newRow("nothing found") << "zzzz" << QStringList{};
    // clang-format on
}

void TestSearchPanel::resultsFromEveryCategoryOverTheList()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QListWidget *results = searchResults(*w);
    // With an empty field the ordinary item list shows.
    QVERIFY(results->isHidden());
    QTest::keyClicks(searchField(*w), query);
    // This holds for "zzzz" as well: a search without hits shows an empty result list instead of
    // falling back to the items.
    QVERIFY(results->isVisible());
    QCOMPARE(results->geometry(), itemList(*w)->geometry());
    QCOMPARE(lines(results), expected);
    // A QListWidget without a current item reports row -1.
    QCOMPARE(results->currentRow(), expected.isEmpty() ? -1 : 0);
    // The first result is the selected reply.
    if (!expected.isEmpty())
        QCOMPARE(w->items().previewText(), store::toMemoryForm(w->search().results().first().hit.content));
    // Emptying the field is enough to bring the item list back.
    searchField(*w)->clear();
    QVERIFY(results->isHidden());
}

void TestSearchPanel::clickOnFieldLendsTheFocus()
{
    QVERIFY(!w->search().typing());
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QVERIFY(w->search().typing());
    QCOMPARE(typingCalls(*f->platform.recording), QStringList{"begin typing"});
    // A second click while typing asks for nothing more.
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QCOMPARE(typingCalls(*f->platform.recording), QStringList{"begin typing"});
}

void TestSearchPanel::enterPastesAfterGivingTheFocusBack()
{
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QTest::keyClicks(searchField(*w), QStringLiteral("nh"));
    QTest::keyClick(searchField(*w), Qt::Key_Return);
    // The focus goes back at once, the keystroke follows.
    QCOMPARE(typingCalls(*f->platform.recording), (QStringList{"begin typing", "end typing, focus back"}));
    QVERIFY(!w->search().typing());
    // No key may be recorded yet, and this must be read before the event loop runs again. The next
    // line does run it while it retries, so the two can't change places.
    QCOMPARE(f->platform.recording->keyEvents(), QStringList());
    QTRY_COMPARE(f->platform.recording->keyEvents(), pasteKeys());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("您好，退货请寄回"));
    // The result is the selected snippet of its category now.
    QCOMPARE(w->state().currentCategory, 2);
    QCOMPARE(itemList(*w)->currentRow(), 1);
    QCOMPARE(w->items().previewText(), QStringLiteral("您好，退货请寄回"));
}

void TestSearchPanel::controlEnterOnlyCopies()
{
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QTest::keyClicks(searchField(*w), QStringLiteral("huanying"));
    QTest::keyClick(searchField(*w), Qt::Key_Return, Qt::ControlModifier);
    // The snippet's full text, not its one-line form.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("欢迎光临\n今天包邮"));
    QVERIFY(w->search().typing());
    // An immediate check would also pass if a keystroke were merely pending, so this lets the
    // event loop run past the focus return delay, with 50 ms to spare.
    QTest::qWait(SearchPanel::kFocusReturnMs + 50);
    QCOMPARE(f->platform.recording->keyEvents(), QStringList());
    QCOMPARE(typingCalls(*f->platform.recording), QStringList{"begin typing"});
}

void TestSearchPanel::escapeClearsAndGivesTheFocusBack()
{
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QTest::keyClicks(searchField(*w), QStringLiteral("nh"));
    QTest::keyClick(searchField(*w), Qt::Key_Escape);
    QCOMPARE(searchField(*w)->text(), QString());
    QVERIFY(searchResults(*w)->isHidden());
    QVERIFY(!w->search().typing());
    QCOMPARE(typingCalls(*f->platform.recording), (QStringList{"begin typing", "end typing, focus back"}));
    QTest::qWait(SearchPanel::kFocusReturnMs + 50);
    QCOMPARE(f->platform.recording->keyEvents(), QStringList());
    // init() emptied the clipboard, so empty here means Escape copied nothing.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void TestSearchPanel::arrowsMoveTheHighlight()
{
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QTest::keyClicks(searchField(*w), QStringLiteral("nh"));
    QListWidget *results = searchResults(*w);
    QCOMPARE(results->count(), 2);
    QTest::keyClick(searchField(*w), Qt::Key_Down);
    QCOMPARE(results->currentRow(), 1);
    QTest::keyClick(searchField(*w), Qt::Key_Down); // stays on the last
    QCOMPARE(results->currentRow(), 1);
    QTest::keyClick(searchField(*w), Qt::Key_Up);
    QCOMPARE(results->currentRow(), 0);
    // Moves from row 0 to row 1, so the copy that follows must be the second result and not the
    // default first one.
    QTest::keyClick(searchField(*w), Qt::Key_Down);
    QTest::keyClick(searchField(*w), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("亲，您好"));
    // The field keeps the text cursor throughout.
    QCOMPARE(searchField(*w)->text(), QStringLiteral("nh"));
}

// Builds its own fixture in place of the one from init(). The old window dies at that assignment,
// so w is stale until it is set again below.
void TestSearchPanel::previewFollowsTheHighlight()
{
    // A picture is selected when typing begins.
    f = std::make_unique<FormFixture>(
        QStringLiteral("[1]\r\n1=\"`图`：%1\"\r\n2=\"亲，您好\"\r\n[2]\r\n1=\"您好，退货请寄回\"\r\n"
                       "2=\"您的订单已发货\"\r\n")
            .arg(QStringLiteral("a.bmp")),
        kSettings);
    // The file has to exist before load(), which selects the first entry and previews its picture
    // at once.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(f->path("a.bmp")));
    w = f->form.get();
    w->load();
    QVERIFY(previewPicture(*w)->isVisible());
    w->search().prepare();
    QTRY_VERIFY(w->search().indexReady());
    QListWidget *results = searchResults(*w);
    // Checks the stored preview text and the visible widgets together, so a picture left showing
    // over the right text fails. The same string can be compared with toPlainText() only because
    // these snippets have no line breaks, which the text box returns as a bare line feed.
    const auto previewShowsResult = [this, results] {
        const QString content = store::toMemoryForm(w->search().results().at(results->currentRow()).hit.content);
        return w->items().previewText() == content && previewEdit(*w)->isVisible() &&
               !previewPicture(*w)->isVisible() && previewEdit(*w)->toPlainText() == content;
    };
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    // "n" finds the three texts; result 1 is previewed at once.
    QTest::keyClicks(searchField(*w), QStringLiteral("n"));
    QCOMPARE(results->count(), 3);
    QVERIFY(previewShowsResult());
    // Narrowed, the new result 1.
    QTest::keyClicks(searchField(*w), QStringLiteral("dd"));
    QCOMPARE(lines(results), QStringList{"【售后】您的订单已发货"});
    QVERIFY(previewShowsResult());
    // The highlight alone has already moved the window to the result's category; nothing has been
    // sent yet.
    QCOMPARE(w->state().currentCategory, 2);
    // Two backspaces turn "ndd" into "n" again. The three results return with the first
    // highlighted, so one Down lands on row 1.
    QTest::keyClick(searchField(*w), Qt::Key_Backspace);
    QTest::keyClick(searchField(*w), Qt::Key_Backspace);
    QTest::keyClick(searchField(*w), Qt::Key_Down);
    QCOMPARE(results->currentRow(), 1);
    QVERIFY(previewShowsResult());
    // Enter sends what the preview shows.
    const QString shown = w->items().previewText();
    QTest::keyClick(searchField(*w), Qt::Key_Return);
    QTRY_COMPARE(f->platform.recording->keyEvents(), pasteKeys());
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);
}

// The recording isn't cleared between the two gestures, so the single key list expected at the end
// also shows that the first click pasted nothing.
void TestSearchPanel::clickAndDoubleClickOnResultsSendAsTheList()
{
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QTest::keyClicks(searchField(*w), QStringLiteral("nh"));
    QListWidget *results = searchResults(*w);
    // A click copies, and hands the focus back for the mouse's work.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, resultPoint(results, 1));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("亲，您好"));
    QVERIFY(!w->search().typing());
    QCOMPARE(typingCalls(*f->platform.recording), (QStringList{"begin typing", "end typing, focus back"}));
    QCOMPARE(f->platform.recording->keyEvents(), QStringList());
    // A double-click pastes.
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, resultPoint(results, 0));
    QTRY_COMPARE(f->platform.recording->keyEvents(), pasteKeys());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("您好，退货请寄回"));
    // Sending by mouse leaves the search open.
    QVERIFY(results->isVisible());
}

// A result remembers what it found. Category 1, snippet 2 was 再见 and is 乙 in the file by the time
// it is sent, so neither text may reach the clipboard.
void TestSearchPanel::resultChangedInTheFileIsNotSent()
{
    QTest::keyClicks(searchField(*w), QStringLiteral("zaijian"));
    QCOMPARE(lines(searchResults(*w)), QStringList{"【常用】再见"});
    // Another program changes category 1 meanwhile: its second snippet is
    // another one now.
    f->write(QStringLiteral("kj.ini"), QStringLiteral("[1]\r\n1=\"甲\"\r\n2=\"乙\"\r\n[2]\r\n1=\"好的\"\r\n"));
    // Sent straight after the write, while the result list still shows the old text.
    QTest::keyClick(searchField(*w), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void TestSearchPanel::theListTakesTheMouseBackFromTyping()
{
    // Typing begun, nothing typed: the item list shows, and a double-click
    // there pastes into the chat window, which gets the focus back first.
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    EmptyHintList *list = itemList(*w);
    // Row 1 of category 1 is 再见, the text expected on the clipboard at the end.
    const QRect r = entryRect(list, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(!w->search().typing());
    QCOMPARE(typingCalls(*f->platform.recording), (QStringList{"begin typing", "end typing, focus back"}));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_COMPARE(f->platform.recording->keyEvents(), pasteKeys());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("再见"));
}

// Tests both directions: entering the reorder mode clears and closes the search, and clicking into
// the field switches the mode off.
void TestSearchPanel::searchAndReorderExcludeEachOther()
{
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QTest::keyClicks(searchField(*w), QStringLiteral("nh"));
    w->commands().choose(MenuItem::ReorderSnippets);
    QCOMPARE(w->reorder().mode(), ReorderMode::Mode::Snippets);
    QCOMPARE(searchField(*w)->text(), QString());
    QVERIFY(searchResults(*w)->isHidden());
    QVERIFY(!w->search().typing());
    // Typing again ends the reorder mode.
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QCOMPARE(w->reorder().mode(), ReorderMode::Mode::Off);
    QVERIFY(w->search().typing());
}

void TestSearchPanel::tabClickEndsTheSearch()
{
    QTest::mouseClick(searchField(*w), Qt::LeftButton);
    QTest::keyClicks(searchField(*w), QStringLiteral("nh"));
    QVERIFY(searchResults(*w)->isVisible());
    // The first result for "nh" lies in category 2 as well, so the search must end on the click
    // itself, not just on a change of category.
    QTest::mouseClick(tab(*w, 2), Qt::LeftButton);
    QCOMPARE(w->state().currentCategory, 2);
    QCOMPARE(searchField(*w)->text(), QString());
    QVERIFY(searchResults(*w)->isHidden());
    QVERIFY(!w->search().typing());
    // The item list is back with the complete category in file order, not just the snippet that
    // matched.
    QCOMPARE(entries(itemList(*w)), (QStringList{"好的", "您好，退货请寄回", "Hello World"}));
}

// Supplies main() with the application object the widgets need. The class has Q_OBJECT inside a
// .cpp file, so its moc output is included below.
QTEST_MAIN(TestSearchPanel)
#include "test_searchpanel.moc"
