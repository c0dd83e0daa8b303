// The paste keystroke as the null backend records it.
#include "platform/null/nullplatform.h"
#include "send/pastesequencer.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using platform::NullKeySender;
using platform::NullRecording;
using send::PasteSequencer;

// Drives the sequencer over a key sender that only records, and checks which events come out, in
// what order, and how often its signals fire. The sender writes into the recording that the tests
// read back. The sequencer refers to the sender and is local to its test, so it is gone before the
// next init() replaces the sender. The paste goes on by timers, so a test has to run the event
// loop to see more than the first event.
class TestPasteSequencer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void typesCtrlVInOrder();
    void waitsOnTheEventLoop();
    void ignoresStartWhileRunning();
    void reportsUnavailableOnce();
    void releasesControlWhenDestroyedMidway();

private:
    const QStringList kCtrlV{QStringLiteral("LeftControl down"), QStringLiteral("V down"), QStringLiteral("V up"),
                             QStringLiteral("LeftControl up")};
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
    QTRY_COMPARE(finished.count(), 1);
}

void TestPasteSequencer::ignoresStartWhileRunning()
{
    PasteSequencer sequencer(*m_keys);
    QSignalSpy finished(&sequencer, &PasteSequencer::finished);

    QVERIFY(sequencer.start());
    // The refused call must leave no trace: one finished signal and one set of four events below
    // show that nothing was queued or mixed in.
    QVERIFY(!sequencer.start());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(m_recording->keyEvents(), kCtrlV);

    // Once finished, it can paste again.
    QVERIFY(sequencer.start());
    QTRY_COMPARE(finished.count(), 2);
    // The recording is not cleared between pastes, so two runs give eight events.
    QCOMPARE(m_recording->keyEvents(), kCtrlV + kCtrlV);
}

void TestPasteSequencer::reportsUnavailableOnce()
{
    m_keys->setUnavailableReason(QStringLiteral("no keys here"));
    PasteSequencer sequencer(*m_keys);
    QSignalSpy unavailable(&sequencer, &PasteSequencer::unavailable);
    QSignalSpy finished(&sequencer, &PasteSequencer::finished);

    QVERIFY(!sequencer.start());
    // Fails like the first call but does not signal again: the count stays 1 over both.
    QVERIFY(!sequencer.start());
    QCOMPARE(unavailable.count(), 1);
    QCOMPARE(unavailable.first().first().toString(), QStringLiteral("no keys here"));
    QVERIFY(!sequencer.isRunning());
    // Long enough for a wrongly started timer to fire and show up in the checks below.
    QTest::qWait(3 * PasteSequencer::kPauseMs);
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_recording->entries().isEmpty());
}

void TestPasteSequencer::releasesControlWhenDestroyedMidway()
{
    auto sequencer = std::make_unique<PasteSequencer>(*m_keys);
    QVERIFY(sequencer->start());
    // The event loop has not run since start(), so only Ctrl is down. Destruction must release it,
    // or the key would stay held.
    sequencer.reset();
    // The pending timers die with the sequencer: nothing more is pressed.
    QTest::qWait(3 * PasteSequencer::kPauseMs);
    QCOMPARE(m_recording->keyEvents(),
             (QStringList{QStringLiteral("LeftControl down"), QStringLiteral("LeftControl up")}));
}

QTEST_GUILESS_MAIN(TestPasteSequencer)
#include "test_pastesequencer.moc"
