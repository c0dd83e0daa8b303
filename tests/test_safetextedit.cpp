// The text box that pastes plain text by itself.
#include "widgets/safetextedit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

namespace {

// Opens the protected paste entry points to the test.
class ProbeEdit : public SafePlainTextEdit
{
public:
    using SafePlainTextEdit::canInsertFromMimeData;
    using SafePlainTextEdit::insertFromMimeData;
};

} // namespace

// Checks which clipboard data a SafePlainTextEdit takes in. The table cases hand QMimeData
// straight to the paste entry points through ProbeEdit, over a selected character, so that both a
// paste and a refusal show in the resulting text. The last case goes the whole way from the system
// clipboard through Ctrl+V instead.
class TestSafeTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void insertsOnlyPlainText_data();
    void insertsOnlyPlainText();
    void ctrlVPastesClipboardText();
};

void TestSafeTextEdit::insertsOnlyPlainText_data()
{
    QTest::addColumn<QString>("text"); // null: no text in the data
    QTest::addColumn<QString>("html"); // null: no html in the data
    QTest::addColumn<bool>("noData");  // a null pointer, as for an unowned clipboard
    QTest::addColumn<QString>("expected");

    QTest::newRow("no data at all") << QString() << QString() << true << "ab|cd";
    QTest::newRow("no text") << QString() << "<b>x</b>" << false << "ab|cd";
    QTest::newRow("plain text") << "你好\n2" << QString() << false << "ab你好\n2cd";
    QTest::newRow("text with html: the text") << "x"
                                              << "<b>y</b>" << false << "abxcd";
}

void TestSafeTextEdit::insertsOnlyPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(bool, noData);
    QFETCH(QString, expected);

    ProbeEdit edit;
    edit.setPlainText(QStringLiteral("ab|cd"));
    QTextCursor cursor = edit.textCursor();
    // Without KeepAnchor this moves the anchor as well, so the next move selects just the
    // character between 2 and 3.
    cursor.setPosition(2);
    cursor.setPosition(3, QTextCursor::KeepAnchor); // the "|" is replaced
    edit.setTextCursor(cursor);

    QMimeData data;
    // Null, not empty, is what leaves a format out: an empty string would still be set as text.
    if (!text.isNull())
        data.setText(text);
    if (!html.isNull())
        data.setHtml(html);
    const QMimeData *source = noData ? nullptr : &data;
    QCOMPARE(edit.canInsertFromMimeData(source), !noData && !text.isNull());
    // Called even when the check above says no: it must then leave the text and the selected bar
    // as they are.
    edit.insertFromMimeData(source);
    QCOMPARE(edit.toPlainText(), expected);
}

void TestSafeTextEdit::ctrlVPastesClipboardText()
{
    SafePlainTextEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    QApplication::clipboard()->setText(QStringLiteral("亲，在的"));
    // Typed first, so the expected text also shows that the paste goes in at the cursor.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.toPlainText(), QStringLiteral("x亲，在的"));
}

QTEST_MAIN(TestSafeTextEdit)
#include "test_safetextedit.moc"
