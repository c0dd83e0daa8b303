// Sending one reply: copied or pasted, filled in, counted once.
#include "send/replysender.h"

#include "platform/keysender.h"
#include "platform/windowplatform.h"
#include "send/clipboardwriter.h"
#include "send/pastesequencer.h"
#include "send/pictureloader.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

namespace send {

namespace {

// Parses the text instead of searching it for the name, so a doubled-brace {{剪贴板}}, which is
// literal text, doesn't count.
bool needsClipboardText(const QString &text)
{
    for (const ReplyToken &token : parseReply(text))
        if (token.isPlaceholder && token.placeholder == Placeholder::Clipboard)
            return true;
    return false;
}

} // namespace

ReplySender::ReplySender(ClipboardWriter &clipboard, platform::KeySender &keys, const platform::WindowPlatform &window,
                         QObject *parent)
    : QObject(parent), m_clipboard(clipboard), m_keys(keys), m_window(window)
{
    m_sequencer = new PasteSequencer(keys, this);
    connect(m_sequencer, &PasteSequencer::unavailable, this, &ReplySender::unavailable);
    // The pictures must stay until this signal, because the placer given to the sequencer in
    // startPaste() looks them up while the paste runs. The waiting copy starts from the event
    // loop, after the slots of this signal have returned.
    connect(m_sequencer, &PasteSequencer::finished, this, [this] {
        m_pictures.clear();
        emit pasteFinished();
        QTimer::singleShot(0, this, &ReplySender::runQueuedCopy);
    });
    m_clipboard.setReadHandler([this] { m_sequencer->contentFetched(); });

    m_deferredCopy = new QTimer(this);
    m_deferredCopy->setSingleShot(true);
    connect(m_deferredCopy, &QTimer::timeout, this, [this] {
        // Taken by value: the answers may arrive long after this slot has returned, and the inner
        // lambda needs its own reply.
        const OutgoingReply reply = m_deferredReply;
        withAnswers(reply, [this, reply](const QHash<QString, QString> &answers) {
            putCopy(reply, answers);
            // Told at once and not through countLater(): the double-click interval has already run
            // out here.
            emit sent(reply.origin);
        });
    });
    m_countTimer = new QTimer(this);
    m_countTimer->setSingleShot(true);
    connect(m_countTimer, &QTimer::timeout, this, &ReplySender::flushCount);
}

ReplySender::~ReplySender()
{
    // The clipboard writer outlives this object and its handler captures `this`, so it must be
    // taken back.
    m_clipboard.setReadHandler({});
}

bool ReplySender::busy() const
{
    return m_asking || m_sequencer->isRunning();
}

FilledReply ReplySender::fill(const OutgoingReply &reply, const QHash<QString, QString> &answers)
{
    FillSources sources;
    sources.now = m_clock();
    sources.answers = answers;
    // The clipboard is read only for a text that uses it; otherwise the source stays empty.
    if (needsClipboardText(reply.text))
        sources.clipboardText = m_clipboard.textBeforeOurs();
    return fillReply(reply.text, sources);
}

void ReplySender::putCopy(const OutgoingReply &reply, const QHash<QString, QString> &answers)
{
    if (reply.isPicture) {
        if (reply.picture.isNull())
            m_clipboard.clear();
        else
            m_clipboard.putImage(reply.picture);
        return;
    }
    // A doubled brace also counts here: "{{a}}" goes through fill() and is copied as "{a}", while
    // "{x}" is copied as written.
    if (!hasPlaceholders(reply.text)) {
        m_clipboard.putText(reply.text);
        return;
    }
    m_clipboard.putText(fill(reply, answers).copyText());
}

void ReplySender::copy(const OutgoingReply &reply, Copy how)
{
    // There is one waiting place: if B and then C are copied while A is being sent, C replaces B
    // and only C is copied afterwards.
    if (busy()) {
        // A copy of another reply waits until the send under way is done;
        // one of the reply sent is that send's (a double-click's release).
        if (!(reply.origin == m_busyWith))
            m_queuedCopy = QueuedCopy{reply, how};
        return;
    }
    const bool asks = !reply.isPicture && !inputNames(reply.text).isEmpty();
    if (how == Copy::ForMenu) {
        // The menu is what the user wants: nothing is asked, and a reply that
        // needs answers leaves the clipboard as it is.
        if (!asks)
            putCopy(reply, {});
        return;
    }
    if (asks) {
        // A double-click's first release: wait whether a paste follows.
        flushCount();
        // A further copy of a reply with inputs replaces this one and restarts the wait; paste()
        // stops the timer, so a double-click asks once.
        m_deferredReply = reply;
        m_deferredCopy->start(m_doubleClickMs >= 0 ? m_doubleClickMs
                                                   : QGuiApplication::styleHints()->mouseDoubleClickInterval());
        return;
    }
    putCopy(reply, {});
    countLater(reply.origin);
}

void ReplySender::countLater(const ReplyOrigin &origin)
{
    // Copying item 1 and then item 2 tells item 1 at once and leaves item 2 pending. Copying item
    // 1 twice within the interval restarts the timer and is told once.
    if (m_pendingCount && !(*m_pendingCount == origin))
        flushCount();
    m_pendingCount = origin;
    m_countTimer->start(m_doubleClickMs >= 0 ? m_doubleClickMs
                                             : QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void ReplySender::flushCount()
{
    m_countTimer->stop();
    if (!m_pendingCount)
        return;
    // Emptied before the signal, so a slot that calls back into the sender finds nothing left to
    // count.
    const ReplyOrigin origin = *m_pendingCount;
    m_pendingCount.reset();
    emit sent(origin);
}

void ReplySender::withAnswers(const OutgoingReply &reply, std::function<void(const QHash<QString, QString> &)> then)
{
    const QStringList names = reply.isPicture ? QStringList() : inputNames(reply.text);
    // Nothing to ask, or nobody to ask: `then` runs before this call returns, and busy() doesn't
    // change on account of asking.
    if (names.isEmpty() || !m_asker) {
        then({});
        return;
    }
    m_asking = true;
    m_busyWith = reply.origin;
    // Each question has its number; an answer whose number is no longer the latest is ignored.
    const int generation = ++m_askGeneration;
    m_asker->ask(names, [this, generation, then](InputAsker::Answers answers) {
        if (generation != m_askGeneration)
            return;
        // Cleared before `then`, so from here on busy() depends on the sequencer alone. If `then`
        // starts a paste, the queued copy finds it running and waits for its end.
        m_asking = false;
        if (answers)
            then(*answers); // Esc: the send is cancelled, nothing changes
        QTimer::singleShot(0, this, &ReplySender::runQueuedCopy);
    });
}

bool ReplySender::paste(const OutgoingReply &reply)
{
    if (busy())
        return false;
    // The copy of this double-click's releases is part of this send.
    m_deferredCopy->stop();
    // The first click's copy is still uncounted: its count is dropped and startPaste() tells the
    // one send. A pending count of another reply is told now.
    if (m_pendingCount && *m_pendingCount == reply.origin) {
        m_countTimer->stop();
        m_pendingCount.reset();
    } else {
        flushCount();
    }
    if (!m_sequencer->canSynthesise())
        return false;
    m_busyWith = reply.origin;
    withAnswers(reply, [this, reply](const QHash<QString, QString> &answers) { startPaste(reply, answers); });
    // True means the send was taken on; the user may still cancel the questions, or a picture may
    // turn out unreadable.
    return true;
}

void ReplySender::startPaste(const OutgoingReply &reply, const QHash<QString, QString> &answers)
{
    // Looked up after the answers are in, when the focus is back in the window that gets the
    // paste.
    const PasteKeyChoice choice = m_pasteKeys.choose(m_window.focusedProgram().names);
    PastePlan plan;
    m_pictures.clear();
    if (reply.isPicture) {
        if (reply.picture.isNull()) {
            // The window shows why; the paste key goes over an empty
            // clipboard, as for any picture that can't be read.
            m_clipboard.clear();
            m_sequencer->start();
            return;
        }
        FilledReply whole;
        whole.parts.push_back({true, QString()});
        plan = planPaste(whole, choice);
    } else {
        const FilledReply filled = fill(reply, answers);
        // Every picture is read before anything is pasted: a reply is sent
        // whole or not at all.
        for (const FilledReply::Part &part : filled.parts) {
            // Keyed by the file as written, so a picture used twice in a reply is read once.
            if (!part.isPicture || m_pictures.count(part.text))
                continue;
            const Picture picture = readPicture(m_resolve ? m_resolve(part.text) : part.text);
            if (picture.status != PictureStatus::Loaded) {
                emit notice(QStringLiteral("图片无法发送，这条回复未粘贴：%1（%2）")
                                .arg(part.text, pictureProblemText(picture.status)));
                m_pictures.clear();
                return;
            }
            m_pictures[part.text] = picture.image;
        }
        plan = planPaste(filled, choice);
    }
    const QImage whole = reply.picture;
    const bool selectionToo = choice.key == PasteKey::ShiftInsert;
    // Puts one step's content on the clipboard and reports through `done`, at once or later,
    // whether it is there.
    auto placer = [this, whole, selectionToo](const PasteStep &step, std::function<void(bool)> done) {
        if (step.kind == PasteStep::Kind::Text) {
            m_clipboard.putText(step.text);
            if (selectionToo)
                m_clipboard.putSelectionText(step.text);
            done(true);
            return;
        }
        // For a picture reply the map is empty, so the lookup misses and `whole` is used.
        const auto it = m_pictures.find(step.text);
        if (!m_clipboard.putImage(it != m_pictures.end() ? it->second : whole)) {
            done(false);
            return;
        }
        if (!m_clipboard.pending()) {
            done(true);
            return;
        }
        // The picture is on the clipboard once its PNG is made.
        auto once = std::make_shared<QMetaObject::Connection>();
        // Both connections are shared by both lambdas: whichever signal comes first removes the
        // two, so `done` is called once and later placements don't reach it.
        auto dropped = std::make_shared<QMetaObject::Connection>();
        *once = connect(&m_clipboard, &ClipboardWriter::placed, this, [once, dropped, done] {
            disconnect(*once);
            disconnect(*dropped);
            done(true);
        });
        *dropped = connect(&m_clipboard, &ClipboardWriter::dropped, this, [once, dropped, done] {
            disconnect(*once);
            disconnect(*dropped);
            done(false);
        });
    };
    if (m_sequencer->start(plan, choice.key, placer))
        emit sent(reply.origin);
}

void ReplySender::runQueuedCopy()
{
    if (busy() || !m_queuedCopy)
        return;
    const QueuedCopy queued = *m_queuedCopy;
    // Taken out before copy() runs, since copy() may itself fill the waiting place again.
    m_queuedCopy.reset();
    copy(queued.reply, queued.how);
}

} // namespace send
