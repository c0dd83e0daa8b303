// Placeholders filled at a send (a fixed clock), the paste plan made of the
// filled reply, and the paste key chosen by the focused program's names.
#include "send/pastekeys.h"
#include "send/pasteplan.h"
#include "send/placeholders.h"

#include <QTest>

using namespace send;

// Follows a reply from its written form to the steps of a paste. fillReply replaces the
// placeholders from a FillSources and returns text and picture parts plus the number of characters
// after the cursor mark; planPaste turns these into paste steps and closing key presses. The paste
// key comes from a PasteKeyTable, matched against the focused program's names and kept as one line
// of text. Clock, clipboard and answers are fixed in sources(), so the expected strings never
// depend on the machine.
Q_DECLARE_METATYPE(send::PasteKeyChoice)

namespace {

// The filled parts as one line: texts as they are, each picture as [图:file].
QString describe(const FilledReply &reply)
{
    QString out;
    // Joining the parts hides where one text ends and the next begins, so the split into parts is
    // checked separately in partsAndCursor().
    for (const FilledReply::Part &part : reply.parts)
        out += part.isPicture ? QStringLiteral("[图:%1]").arg(part.text) : part.text;
    return out;
}

// Just one input is answered here. Rows that ask for another name show what happens when the
// answer is missing.
FillSources sources()
{
    FillSources s;
    // This date is a Sunday, which the weekday rows rely on.
    s.now = QDateTime(QDate(2027, 1, 3), QTime(16, 5, 42));
    s.clipboardText = QStringLiteral("订单 123");
    s.answers.insert(QStringLiteral("客户名"), QStringLiteral("张三"));
    return s;
}

} // namespace

class TestPlaceholders : public QObject
{
    Q_OBJECT
private slots:
    void fill_data();
    void fill();
    void partsAndCursor();
    void inputNamesOnceInOrder();
    void writtenForms();
    void plan();
    void pasteKeys_data();
    void pasteKeys();
    void pasteKeyTableText();
};

void TestPlaceholders::fill_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("sent");
    // -1 means the reply has no cursor mark, while 0 means the mark stands at the very end.
    // planPaste treats the two differently, so they must not be merged.
    QTest::addColumn<int>("afterCursor");
    QTest::addColumn<bool>("placeholders");
    // clang-format off
    QTest::newRow("plain") << "亲，在的" << "亲，在的" << -1 << false;
    // A reply can mix fixed text and placeholders; the text around the mark must come through
    // unchanged.
    QTest::newRow("date") << "今天是{日期}" << "今天是2027-01-03" << -1 << true;
    QTest::newRow("time") << "{时间}前发货" << "16:05前发货" << -1 << true;
    QTest::newRow("weekday") << "{星期}不休息" << "星期日不休息" << -1 << true;
    QTest::newRow("clipboard") << "您的{剪贴板}已发出" << "您的订单 123已发出" << -1 << true;
    QTest::newRow("input") << "{输入:客户名}您好，{输入:客户名}" << "张三您好，张三" << -1 << true;
    QTest::newRow("input, full-width colon") << "{输入：客户名}您好" << "张三您好" << -1 << true;
    // A missing answer is replaced by nothing, so the raw placeholder never reaches the customer.
    QTest::newRow("input not answered") << "{输入:单号}已退" << "已退" << -1 << true;
    QTest::newRow("cursor") << "您好，{光标}，谢谢" << "您好，，谢谢" << 3 << true;
    QTest::newRow("cursor at the end") << "请问{光标}" << "请问" << 0 << true;
    QTest::newRow("cursor at the start") << "{光标}ab" << "ab" << 2 << true;
    // The first mark wins: "bc" after it gives 2. The second is removed from the text but moves
    // nothing.
    QTest::newRow("second cursor dropped") << "a{光标}b{光标}c" << "abc" << 2 << true;
    // b, the line break and c make 3. Counting \r and \n apart would give 4 and send the cursor
    // one place too far.
    QTest::newRow("line break counts one") << "a{光标}b\r\nc" << "ab\r\nc" << 3 << true;
    // The emoji with its skin tone is four UTF-16 units but one step for the cursor, so the count
    // is 2 with the b, not 5.
    QTest::newRow("emoji counts one") << "a{光标}👍🏻b" << "a👍🏻b" << 2 << true;
    // Doubled braces stand for single ones. hasPlaceholders still says true, because the text to
    // send differs from the text as written.
    QTest::newRow("doubled braces") << "{{日期}} 与 }}{{" << "{日期} 与 }{" << -1 << true;
    // What is not a known placeholder stays exactly as typed, braces included, and does not count
    // as one.
    QTest::newRow("unknown name") << "{名字}" << "{名字}" << -1 << false;
    QTest::newRow("lone braces") << "a{b}c}d{" << "a{b}c}d{" << -1 << false;
    // A name made of spaces counts as no name, so both marks stay as plain text.
    QTest::newRow("input without a name") << "{输入:}{输入:  }" << "{输入:}{输入:  }" << -1 << false;
    QTest::newRow("picture without a file") << "{图片:}" << "{图片:}" << -1 << false;
    // The first two braces are read as one literal brace. The rest is then plain text, and no
    // cursor is set, hence -1.
    QTest::newRow("nested brace") << "{{光标}" << "{光标}" << -1 << true;
    // Braces are read from the left: the first two give one literal brace, and the third opens the
    // date.
    QTest::newRow("brace before a placeholder") << "{{{日期}" << "{2027-01-03" << -1 << true;
    QTest::newRow("picture") << "看图{图片:pictures/a.png}就懂了" << "看图[图:pictures/a.png]就懂了" << -1 << true;
    // A picture counts as one character: picture, y and z make 3.
    QTest::newRow("cursor before a picture") << "x{光标}{图片:a.png}yz" << "x[图:a.png]yz" << 3 << true;
    // Spaces around the file name are trimmed, and the backslashes and the drive's colon are kept
    // as part of it.
    QTest::newRow("cursor after a picture") << "{图片: D:\\p\\a.png }{光标}yz" << "[图:D:\\p\\a.png]yz" << 2 << true;
    QTest::newRow("pictures only") << "{图片:a.png}{图片:b.png}" << "[图:a.png][图:b.png]" << -1 << true;
    QTest::newRow("cursor between pictures") << "{图片:a.png}{光标}{图片:b.png}" << "[图:a.png][图:b.png]" << 1 << true;
    QTest::newRow("everything") << "{输入:客户名}，{日期} {星期} {时间}：{剪贴板}{光标}。"
                                << "张三，2027-01-03 星期日 16:05：订单 123。" << 1 << true;
    // clang-format on
}

void TestPlaceholders::fill()
{
    QFETCH(QString, written);
    QFETCH(QString, sent);
    QFETCH(int, afterCursor);
    QFETCH(bool, placeholders);
    const FilledReply filled = fillReply(written, sources());
    QCOMPARE(describe(filled), sent);
    QCOMPARE(filled.charactersAfterCursor, afterCursor);
    // This works on the written text without filling it, so it has to agree with fillReply about
    // what counts as a placeholder.
    QCOMPARE(hasPlaceholders(written), placeholders);
}

void TestPlaceholders::partsAndCursor()
{
    // Texts around a picture are parts of their own; the copy leaves the
    // pictures out.
    const FilledReply filled = fillReply(QStringLiteral("您好{图片:a.png}{图片:b.png}请看{光标}，谢谢"), sources());
    // Text, picture, picture, text: no empty part appears between the two pictures, and the cursor
    // mark does not split the last text.
    QCOMPARE(filled.parts.size(), std::size_t(4));
    QVERIFY(!filled.parts[0].isPicture);
    QVERIFY(filled.parts[1].isPicture);
    QVERIFY(filled.parts[2].isPicture);
    QCOMPARE(filled.parts[3].text, QStringLiteral("请看，谢谢"));
    QCOMPARE(filled.charactersAfterCursor, 3);
    QCOMPARE(filled.copyText(), QStringLiteral("您好请看，谢谢"));
    QVERIFY(filled.hasPictures());
    // Takes the written reply, not the filled one, so the files can be listed without a clock, a
    // clipboard or answers.
    QCOMPARE(pictureFiles(QStringLiteral("{图片:a.png}x{图片:b.png}")), (QStringList{"a.png", "b.png"}));
    // An empty reply fills to nothing.
    QVERIFY(fillReply(QString(), sources()).parts.empty());
}

void TestPlaceholders::inputNamesOnceInOrder()
{
    // Both kinds of colon name the same input, so 客户名 is asked once, at its first place. The one
    // in doubled braces is literal text and is not asked at all.
    QCOMPARE(inputNames(QStringLiteral("{输入:客户名}{输入:单号}{输入：客户名}{{输入:假}}")),
             (QStringList{"客户名", "单号"}));
    QVERIFY(inputNames(QStringLiteral("{日期}")).isEmpty());
}

void TestPlaceholders::writtenForms()
{
    QCOMPARE(placeholderText(Placeholder::Cursor), QStringLiteral("{光标}"));
    QCOMPARE(placeholderText(Placeholder::Input, QStringLiteral("客户名")), QStringLiteral("{输入:客户名}"));
    QCOMPARE(placeholderText(Placeholder::Picture, QStringLiteral("pictures/a.png")),
             QStringLiteral("{图片:pictures/a.png}"));
    // Literal braces written doubled come back as they were.
    const QString literal = QStringLiteral("{日期} }{");
    // Without escapeBraces the literal {日期} would be replaced by the date.
    QCOMPARE(describe(fillReply(escapeBraces(literal), sources())), literal);
}

void TestPlaceholders::plan()
{
    using platform::Key;
    // Steps are compared whole, so even text and picture steps must carry the expected key V and
    // count 1.
    const auto text = [](const QString &t) { return PasteStep{PasteStep::Kind::Text, t, Key::V, 1}; };
    const auto picture = [](const QString &f) { return PasteStep{PasteStep::Kind::Picture, f, Key::V, 1}; };
    const auto keys = [](Key key, int count) { return PasteStep{PasteStep::Kind::Keys, QString(), key, count}; };

    const FilledReply mixed = fillReply(QStringLiteral("您好{图片:a.png}请看{光标}，谢谢"), sources());
    // The cursor mark leaves the text in one piece. It is reached afterwards with Left pressed 3
    // times, once for each character of "，谢谢".
    QCOMPARE(planPaste(mixed, {}), (PastePlan{text("您好"), picture("a.png"), text("请看，谢谢"), keys(Key::Left, 3)}));
    // Enter after the paste, unless the cursor was placed for typing.
    QCOMPARE(planPaste(mixed, {PasteKey::CtrlV, true}).back(), keys(Key::Left, 3));
    const FilledReply plain = fillReply(QStringLiteral("好的"), sources());
    QCOMPARE(planPaste(plain, {PasteKey::CtrlV, true}), (PastePlan{text("好的"), keys(Key::Return, 1)}));
    QCOMPARE(planPaste(plain, {}), PastePlan{text("好的")});
    // A mark at the end needs no key.
    QCOMPARE(planPaste(fillReply(QStringLiteral("好{光标}"), sources()), {PasteKey::CtrlV, true}),
             PastePlan{text("好")});
    // With nothing to paste, no Enter is pressed either, since it would send whatever already
    // stands in the input field.
    QVERIFY(planPaste(FilledReply(), {PasteKey::CtrlV, true}).empty());

    QCOMPARE(pasteKeyChord(PasteKey::CtrlV), (std::vector<Key>{Key::LeftControl, Key::V}));
    QCOMPARE(pasteKeyChord(PasteKey::ShiftInsert), (std::vector<Key>{Key::LeftShift, Key::Insert}));
    // The modifiers come first because the chord is pressed in this order; V before Ctrl would
    // type a letter.
    QCOMPARE(pasteKeyChord(PasteKey::CtrlShiftV), (std::vector<Key>{Key::LeftControl, Key::LeftShift, Key::V}));
}

void TestPlaceholders::pasteKeys_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<PasteKeyChoice>("choice");
    // clang-format off
    QTest::newRow("xterm by its WM_CLASS") << QStringList{"XTerm", "xterm"} << PasteKeyChoice{PasteKey::ShiftInsert, false};
    QTest::newRow("konsole") << QStringList{"konsole", "konsole"} << PasteKeyChoice{PasteKey::CtrlShiftV, false};
    QTest::newRow("gnome-terminal") << QStringList{"Gnome-terminal", "gnome-terminal-server"} << PasteKeyChoice{PasteKey::CtrlShiftV, false};
    QTest::newRow("mintty on Windows") << QStringList{"mintty", "mintty.exe", "mintty"} << PasteKeyChoice{PasteKey::ShiftInsert, false};
    // No default rule names this program, so it gets the plain PasteKeyChoice, the same as when no
    // name is known.
    QTest::newRow("a chat") << QStringList{"WeChat", "wechat"} << PasteKeyChoice{};
    QTest::newRow("unknown program") << QStringList{} << PasteKeyChoice{};
    // clang-format on
}

void TestPlaceholders::pasteKeys()
{
    QFETCH(QStringList, names);
    QFETCH(PasteKeyChoice, choice);
    QCOMPARE(PasteKeyTable::defaults().choose(names), choice);
}

void TestPlaceholders::pasteKeyTableText()
{
    const PasteKeyTable table({{QStringLiteral("xterm"), {PasteKey::ShiftInsert, false}},
                               {QStringLiteral("WeChat"), {PasteKey::CtrlV, true}},
                               {QStringLiteral("konsole"), {PasteKey::CtrlShiftV, true}}});
    const QString text = table.toText();
    // Rules are joined by ";", the key follows "=", and ",Enter" appears just where Enter is on.
    // The order of the rules is kept, because choose() depends on it.
    QCOMPARE(text, QStringLiteral("xterm=Shift+Insert;WeChat=Ctrl+V,Enter;konsole=Ctrl+Shift+V,Enter"));
    QCOMPARE(PasteKeyTable::fromText(text), table);
    // The first rule that names the program wins; case does not matter.
    QCOMPARE(table.choose({QStringLiteral("wechat")}), (PasteKeyChoice{PasteKey::CtrlV, true}));
    // Rules it can't read are left out, the others kept.
    QCOMPARE(PasteKeyTable::fromText(QStringLiteral("a=Alt+V;=Ctrl+V;b;c= shift+insert ,enter;")).rules(),
             (QList<PasteKeyRule>{{QStringLiteral("c"), {PasteKey::ShiftInsert, true}}}));
}

QTEST_GUILESS_MAIN(TestPlaceholders)
#include "test_placeholders.moc"
