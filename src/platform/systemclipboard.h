// The system clipboard as a backend reaches it: Qt's, or a protocol of the
// compositor's that works without the keyboard focus.
#pragma once

#include <QString>

class QClipboard;
class QMimeData;

namespace platform {

// Holds what this program put on the clipboard, until another program
// replaces it.
class SystemClipboard
{
public:
    virtual ~SystemClipboard() = default;

    // Offers `data` to other programs as the clipboard's content; the
    // clipboard owns it from then on and deletes it once it is replaced.
    virtual void setMimeData(QMimeData *data) = 0;
    // The data the clipboard holds now when this program set it, else null.
    virtual const QMimeData *ownData() const = 0;
    // Empties the clipboard.
    virtual void clear() = 0;
    // Offers `data` as the selection too (X11's PRIMARY, which Shift+Insert
    // pastes in xterm), owned from then on as by setMimeData(); false (and
    // `data` deleted) where there is no selection.
    virtual bool setSelectionMimeData(QMimeData *data);
    // The clipboard's text, whoever put it there; empty where this
    // backend can't read another program's data.
    virtual QString text() const { return QString(); }
    // What copying can't do on this desktop, for the user; empty where it
    // works as it should.
    virtual QString limitation() const { return QString(); }
};

// Qt's clipboard (QGuiApplication's when none is given).
class QtSystemClipboard : public SystemClipboard
{
public:
    explicit QtSystemClipboard(QClipboard *clipboard = nullptr);

    void setMimeData(QMimeData *data) override;
    const QMimeData *ownData() const override;
    void clear() override;
    bool setSelectionMimeData(QMimeData *data) override;
    QString text() const override;

private:
    QClipboard *m_clipboard;
};

} // namespace platform
