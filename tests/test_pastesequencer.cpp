// The paste keystroke as the null backend records it.
#include "platform/null/nullplatform.h"
#include "send/pastesequencer.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using platform::NullKeySender;
using platform::NullRecording;
using send::PasteSequencer;

// Drives PasteSequencer against a key sender that writes its events to a recording instead of
// pressing real keys, then compares the recorded order. The plain start() types one Ctrl+V; the
// other form takes a plan, a paste key and a placer that puts each part on the clipboard and
// reports through a callback. Steps run on timers, so the tests must let the event loop turn
// before they look at the result. Within a plan, a further part waits until contentFetched() says
// the last one was read.
class TestPasteSequencer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, so every test starts with an empty recording
    // and an available sender.
    void init();
    void typesCtrlVInOrder();
    void waitsOnTheEventLoop();
    void ignoresStartWhileRunning();
    void reportsUnavailableOnce();
    void releasesControlWhenDestroyedMidway();
    void runsAPlanPartByPart();
    void nextPartWaitsForTheRead();
    void partThatCantBePlacedEndsThePlan();

private:
    const QStringList kCtrlV{QStringLiteral("LeftControl down"), QStringLiteral("V down"), QStringLiteral("V up"),
                             QStringLiteral("LeftControl up")};
    // Shared with the key sender: the sender writes to it and the test reads the same object.
    std::shared_ptr<NullRecording> m_recording;
    std::unique_ptr<NullKeySender> m_keys;
};

void TestPasteSequencer::init()
{
    m_recording = std::make_shared<NullRecording>();
    m_keys = std::make_unique<NullKeySender>(m_recording);
}

void TestPasteSequencer::typesCtrlVInOrder()
{
    PasteSequencer sequencer(*m_keys);
    QSignalSpy finished(&sequencer, &PasteSequencer::finished);

    QVERIFY(sequencer.start());
    // QTRY_COMPARE keeps the event loop turning until the signal comes or its time runs out. A
    // plain QCOMPARE would fail here, since the timers have not fired yet.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_recording->keyEvents(), kCtrlV);
    QVERIFY(!sequencer.isRunning());
}

void TestPasteSequencer::waitsOnTheEventLoop()
{
    // Only Ctrl goes down at once; the rest waits for the timers, so the
    // clipboard keeps being served in between.
    PasteSequencer sequencer(*m_keys);
    QSignalSpy finished(&sequencer, &PasteSequencer::finished);

    QVERIFY(sequencer.start());
    QCOMPARE(m_recording->keyEvents(), QStringList{QStringLiteral("LeftControl down")});
    QVERIFY(sequencer.isRunning());
    QCOMPARE(finished.count(), 0);
    // The run is left to finish before the sequencer goes out of scope; destroying it midway is a
    // case of its own, tested below.
    QTRY_COMPARE(finished.count(), 1);
}

void TestPasteSequencer::ignoresStartWhileRunning()
{
    PasteSequencer sequencer(*m_keys);
    QSignalSpy finished(&sequencer, &PasteSequencer::finished);

    QVERIFY(sequencer.start());
    // A refused start returns false and must leave the running sequence alone. The recording then
    // holds one set of four events, not two mixed together.
    QVERIFY(!sequencer.start());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_recording->keyEvents(), kCtrlV);

    // Once finished, it can paste again.
    QVERIFY(sequencer.start());
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(m_recording->keyEvents(), kCtrlV + kCtrlV);
}

void TestPasteSequencer::reportsUnavailableOnce()
{
    // The reason is set before the sequencer is used. start() then returns false, and the text
    // travels unchanged as the signal's first argument.
    m_keys->setUnavailableReason(QStringLiteral("no keys here"));
    PasteSequencer sequencer(*m_keys);
    QSignalSpy unavailable(&sequencer, &PasteSequencer::unavailable);
    QSignalSpy finished(&sequencer, &PasteSequencer::finished);

    QVERIFY(!sequencer.start());
    QVERIFY(!sequencer.start());
    // Two failed starts give one signal, so a user who keeps trying is not told the same thing
    // again.
    QCOMPARE(unavailable.count(), 1);
    QCOMPARE(unavailable.first().first().toString(), QStringLiteral("no keys here"));
    QVERIFY(!sequencer.isRunning());
    // Long enough for a wrongly started timer to fire, which would show up as a key event or a
    // finished signal.
    QTest::qWait(3 * PasteSequencer::kPauseMs);
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_recording->entries().isEmpty());
}

void TestPasteSequencer::releasesControlWhenDestroyedMidway()
{
    // Held by pointer so the test can destroy it at a chosen moment, right after start() has put
    // Ctrl down.
    auto sequencer = std::make_unique<PasteSequencer>(*m_keys);
    QVERIFY(sequencer->start());
    sequencer.reset();
    // The pending timers die with the sequencer: nothing more is pressed.
    QTest::qWait(3 * PasteSequencer::kPauseMs);
    // The destructor must send the missing key up. Without it Ctrl would stay down for whatever
    // the user types next.
    QCOMPARE(m_recording->keyEvents(),
             (QStringList{QStringLiteral("LeftControl down"), QStringLiteral("LeftControl up")}));
}

namespace {

// A chat stand-in: the keys as the null backend records them, and the
// clipboard read a moment after the paste key goes down.
class ChatKeys : public NullKeySender
{
public:
    using NullKeySender::NullKeySender;
    // The press is recorded first, then the read is announced 20 ms later. It reacts to Insert
    // alone, so it suits plans pasted with Shift+Insert. The sequencer is the timer's context
    // object, which cancels the call if the sequencer is gone by then.
    void keyDown(platform::Key key) override
    {
        NullKeySender::keyDown(key);
        if (key == platform::Key::Insert && sequencer)
            QTimer::singleShot(20, sequencer, [s = sequencer] { s->contentFetched(); });
    }
    // Not owned. It is set after construction because the sequencer needs the key sender first;
    // while it is null, keys are just recorded.
    PasteSequencer *sequencer = nullptr;
};

// Key and count matter to a Keys step. Text and Picture steps can leave the defaults, because they
// are pasted with the key given to start().
send::PasteStep step(send::PasteStep::Kind kind, const QString &text, platform::Key key = platform::Key::V,
                     int count = 1)
{
    return send::PasteStep{kind, text, key, count};
}

} // namespace

void TestPasteSequencer::runsAPlanPartByPart()
{
    using Kind = send::PasteStep::Kind;
    // Declared before the sequencer so that it outlives it: the sequencer may still send a key up
    // from its destructor.
    ChatKeys keys(m_recording);
    PasteSequencer sequencer(keys);
    keys.sequencer = &sequencer;
    QSignalSpy finished(&sequencer, &PasteSequencer::finished);
    // The placer answers a picture later, as a picture still being prepared.
    auto placer = [this](const send::PasteStep &s, std::function<void(bool)> done) {
        // Recorded as a key event so that it lands in the same list as the keys. This is what
        // proves each part was placed before its own paste keystroke.
        m_recording->add(NullRecording::Kind::Key, QStringLiteral("put ") + s.text);
        if (s.kind == Kind::Picture)
            QTimer::singleShot(50, [done] { done(true); });
        else
            done(true);
    };
    QVERIFY(sequencer.start({step(Kind::Text, "您好"), step(Kind::Picture, "a.png"), step(Kind::Text, "请看"),
                             step(Kind::Keys, QString(), platform::Key::Left, 2)},
                            send::PasteKey::ShiftInsert, placer));
    QTRY_COMPARE(finished.count(), 1);
    const QStringList shiftInsert{"LeftShift down", "Insert down", "Insert up", "LeftShift up"};
    // The picture's answer comes 50 ms late, yet its Shift+Insert still follows "put a.png". The
    // Keys step is never placed; Left with count 2 becomes two full presses after the last text.
    const QStringList expected = QStringList{"put 您好"} + shiftInsert + QStringList{"put a.png"} + shiftInsert +
                                 QStringList{"put 请看"} + shiftInsert +
                                 QStringList{"Left down", "Left up", "Left down", "Left up"};
    QCOMPARE(m_recording->keyEvents(), expected);
    QVERIFY(!sequencer.isRunning());
}

void TestPasteSequencer::nextPartWaitsForTheRead()
{
    using Kind = send::PasteStep::Kind;
    // Uses the plain sender, which never reports a read, so the test decides when contentFetched()
    // is called.
    PasteSequencer sequencer(*m_keys);
    QStringList placed;
    auto placer = [&placed](const send::PasteStep &s, std::function<void(bool)> done) {
        placed << s.text;
        done(true);
    };
    QVERIFY(sequencer.start({step(Kind::Text, "a"), step(Kind::Text, "b")}, send::PasteKey::CtrlShiftV, placer));
    QTRY_VERIFY(m_recording->keyEvents().endsWith("LeftControl up"));
    // Modifiers go down in the order of the chord and come up in reverse, with V pressed and
    // released inside them.
    QCOMPARE(m_recording->keyEvents(),
             (QStringList{"LeftControl down", "LeftShift down", "V down", "V up", "LeftShift up", "LeftControl up"}));
    // The chat has not read "a" yet: "b" must not take its place.
    QTest::qWait(4 * PasteSequencer::kPauseMs);
    QCOMPARE(placed, QStringList{"a"});
    sequencer.contentFetched();
    QTRY_COMPARE(placed, (QStringList{"a", "b"}));
    // The run ends although no read of "b" is reported: no later part could overwrite it.
    QTRY_VERIFY(!sequencer.isRunning());
}

void TestPasteSequencer::partThatCantBePlacedEndsThePlan()
{
    using Kind = send::PasteStep::Kind;
    PasteSequencer sequencer(*m_keys);
    QSignalSpy finished(&sequencer, &PasteSequencer::finished);
    auto placer = [](const send::PasteStep &, std::function<void(bool)> done) { done(false); };
    // start() returns true even though the first part will fail; the refusal ends the run later
    // and is not a failed start.
    QVERIFY(
        sequencer.start({step(Kind::Picture, "missing.png"), step(Kind::Text, "b")}, send::PasteKey::CtrlV, placer));
    QTRY_COMPARE(finished.count(), 1);
    // No key may be pressed, since the clipboard could still hold something else. The text "b" is
    // not tried either.
    QVERIFY(m_recording->keyEvents().isEmpty());
    // It can paste again.
    QVERIFY(sequencer.start());
    QTRY_COMPARE(finished.count(), 2);
}

// A core application is enough: the timers need an event loop, but no window is opened.
QTEST_GUILESS_MAIN(TestPasteSequencer)
#include "test_pastesequencer.moc"
