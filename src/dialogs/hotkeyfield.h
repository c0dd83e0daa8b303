// The field in which the hotkey is pressed: it takes one key combination
// that may be a hotkey (platform::isAllowedHotkey) and that the platform can
// grab, and refuses any other with a message. While it captures, Esc gives
// the hotkey back as it was and ends the capture; Esc after that, and Enter
// at any time, are left to the dialog (Cancel and OK).
#pragma once

#include <QKeyCombination>
#include <QLineEdit>

#include <functional>

namespace dialogs {

class HotkeyField : public QLineEdit
{
    Q_OBJECT
public:
    // `canGrab` tells whether the platform can grab a combination.
    explicit HotkeyField(std::function<bool(QKeyCombination)> canGrab, QWidget *parent = nullptr);

    // The hotkey shown, Qt::Key_unknown for none.
    QKeyCombination hotkey() const { return m_hotkey; }
    // Shows `keys` (Qt::Key_unknown: none); a capture under way ends.
    void setHotkey(QKeyCombination keys);
    // Whether a key pressed now becomes the hotkey (the field has the focus
    // and no capture was ended since).
    bool capturing() const { return m_capturing; }

    // Why a combination is refused, empty when it isn't.
    QString refusal(QKeyCombination keys) const;

signals:
    // A key was pressed that can't be the hotkey; `why` says so.
    void refused(const QString &why);
    // A key became the hotkey, or a capture ended; the message goes.
    void accepted();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Begins a capture: Esc then brings back the hotkey as it is now.
    void beginCapture();
    // Shows the hotkey, or the modifiers held while one is being pressed.
    void showText(Qt::KeyboardModifiers held = {});

    std::function<bool(QKeyCombination)> m_canGrab;
    QKeyCombination m_hotkey{Qt::Key_unknown};
    QKeyCombination m_beforeCapture{Qt::Key_unknown};
    bool m_capturing = false;
};

} // namespace dialogs
