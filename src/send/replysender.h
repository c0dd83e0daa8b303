// Sending one reply: copied (a click) or pasted (a double-click, Enter) with
// its placeholders filled in, its inputs asked for once, its pictures pasted
// between its texts, with the paste key of the program that has the focus,
// the cursor put at its mark; each send told once for the usage counts.
#pragma once

#include "send/pastekeys.h"
#include "send/placeholders.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class QTimer;

namespace platform {
class KeySender;
class WindowPlatform;
} // namespace platform

namespace send {

class ClipboardWriter;
class PasteSequencer;

// Where a reply comes from, for the usage counts.
struct ReplyOrigin {
    QString category;       // its category's name
    int categoryNumber = 0; // the category's number
    int item = 0;           // its number in the category, from 1
    QString storedValue;    // its value as kj.ini holds it

    bool operator==(const ReplyOrigin &other) const
    {
        return categoryNumber == other.categoryNumber && item == other.item && storedValue == other.storedValue &&
               category == other.category;
    }
};

} // namespace send
Q_DECLARE_METATYPE(send::ReplyOrigin)
namespace send {

// A reply to send.
struct OutgoingReply {
    QString text;           // a text reply in memory form (CR LF breaks)
    bool isPicture = false; // a picture reply: `picture` is sent
    QImage picture;         // the picture as the window loaded it; null when it can't be sent
    ReplyOrigin origin;
};

// Asks the user for the texts of a reply's {输入:…}.
class InputAsker
{
public:
    virtual ~InputAsker() = default;
    using Answers = std::optional<QHash<QString, QString>>;
    // Asks for `names` and calls `done` with the answers, or with nothing
    // when the user cancelled; in both cases only once the keyboard focus
    // is back where it was.
    virtual void ask(const QStringList &names, std::function<void(Answers)> done) = 0;
};

class ReplySender : public QObject
{
    Q_OBJECT
public:
    // How a copy is meant.
    enum class Copy {
        Send,    // a send: it counts, and a reply with inputs asks for them
        ForMenu, // the copy before the command menu opens: not a send, nothing asked
    };

    // All three must outlive the sender.
    ReplySender(ClipboardWriter &clipboard, platform::KeySender &keys, const platform::WindowPlatform &window,
                QObject *parent = nullptr);
    ~ReplySender() override;

    // The paste key of each program (Velmora's defaults until set).
    void setPasteKeys(const PasteKeyTable &table) { m_pasteKeys = table; }
    // The time placeholders are filled with (the system's until set).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The file a {图片:…} names, as a path to read (a relative one from the
    // data folder).
    void setPictureResolver(std::function<QString(const QString &)> resolve) { m_resolve = std::move(resolve); }
    // Who asks for the inputs; none: they are filled with nothing.
    void setInputAsker(InputAsker *asker) { m_asker = asker; }
    // How long a copy waits for a double-click to make it a paste
    // (QApplication's double-click interval until set).
    void setDoubleClickMs(int ms) { m_doubleClickMs = ms; }

    // Puts the reply on the clipboard: its filled text without the
    // pictures, or the picture of a picture reply (an empty clipboard when
    // that can't be sent). A reply with inputs asks once the double-click
    // interval has passed without a paste. While busy(), a copy of another
    // reply than the one being sent waits until the send is done.
    void copy(const OutgoingReply &reply, Copy how = Copy::Send);
    // Pastes the reply into the window that has the focus; false when busy()
    // or keys can't be synthesised here (unavailable() says why).
    bool paste(const OutgoingReply &reply);
    // Asking for inputs or pasting.
    bool busy() const;

signals:
    // One send of the reply: count it (a copy and the paste of one
    // double-click are one send).
    void sent(const ReplyOrigin &origin);
    // Something the user should know (a picture that can't be sent).
    void notice(const QString &text);
    // Keys cannot be synthesised here (the first time only).
    void unavailable(const QString &reason);
    // A paste is complete (or was given up).
    void pasteFinished();

private:
    // The reply filled now, answers given.
    FilledReply fill(const OutgoingReply &reply, const QHash<QString, QString> &answers);
    void putCopy(const OutgoingReply &reply, const QHash<QString, QString> &answers);
    // Counts a copy once the double-click interval has passed.
    void countLater(const ReplyOrigin &origin);
    void flushCount();
    // Asks for the reply's inputs, then runs `then` with the answers.
    void withAnswers(const OutgoingReply &reply, std::function<void(const QHash<QString, QString> &)> then);
    void startPaste(const OutgoingReply &reply, const QHash<QString, QString> &answers);
    // Runs the copy that waited for the send, once nothing is under way.
    void runQueuedCopy();

    ClipboardWriter &m_clipboard;
    platform::KeySender &m_keys;
    const platform::WindowPlatform &m_window;
    PasteSequencer *m_sequencer = nullptr;
    PasteKeyTable m_pasteKeys = PasteKeyTable::defaults();
    Clock m_clock = systemNow;
    std::function<QString(const QString &)> m_resolve;
    InputAsker *m_asker = nullptr;
    int m_doubleClickMs = -1;

    bool m_asking = false;
    QTimer *m_deferredCopy = nullptr; // a copy that asks, waiting for a double-click
    OutgoingReply m_deferredReply;
    QTimer *m_countTimer = nullptr; // a copy's count, waiting for a double-click
    std::optional<ReplyOrigin> m_pendingCount;
    std::map<QString, QImage> m_pictures; // the pictures of the paste under way, by file as written
    int m_askGeneration = 0;
    ReplyOrigin m_busyWith; // the reply being sent (asked for or pasted)
    struct QueuedCopy {
        OutgoingReply reply;
        Copy how;
    };
    std::optional<QueuedCopy> m_queuedCopy; // a copy asked for meanwhile
};

} // namespace send
