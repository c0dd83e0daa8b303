// The log of everything the null backend was asked to do.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// What the null backend was asked to do, oldest first. Shared by its three
// services so the order across them is kept.
class NullRecording
{
public:
    // The kinds of request.
    enum class Kind {
        Key,      // a key press or release: "LeftControl down", "V up"
        Window,   // "topmost no-activate: NAME", "dialog topmost: NAME",
                  // "remember active window", "restore active window",
                  // "begin typing: NAME", "end typing, focus back: NAME",
                  // "end typing, focus stays: NAME", "install window rule"
        Picture,  // a picture opened: its path
        Document, // a document opened: its path
        Url,      // a link opened: the link
        Hotkey,   // "grab Ctrl+Alt+V", "release"
        Folder,   // the data folder shown: its path
    };
    // One request.
    struct Entry {
        Kind kind;
        QString text;
    };

    // Appends a request.
    void add(Kind kind, const QString &text);
    // Every request, oldest first.
    QList<Entry> entries() const { return m_entries; }
    // The texts of the requests of one kind, oldest first.
    QStringList texts(Kind kind) const;
    // The key presses and releases, e.g. {"LeftControl down", "V down", ...}.
    QStringList keyEvents() const { return texts(Kind::Key); }
    // The topmost and focus requests.
    QStringList windowCalls() const { return texts(Kind::Window); }
    // Paths of the pictures and documents opened.
    QStringList openedPaths() const;
    // Forgets everything.
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
};

} // namespace platform
