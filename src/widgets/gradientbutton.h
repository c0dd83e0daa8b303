// The owner-drawn button used for the category tabs, the command menu and
// the dialogs' OK and Cancel: a caption over a gradient, a normal and a
// selected look, hover colours, and click and mouse-up events that carry the
// button's index in its group.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class GradientButtonGroup;

// How a button is drawn.
enum class ButtonLook {
    Normal,       // every button at rest
    Selected,     // the selected category tab: bold caption on orange
    Team,         // a team library's tab at rest: pale green
    TeamSelected, // the selected team library's tab: bold caption on green
};

// Whether look is one of a selected tab.
inline bool isSelectedLook(ButtonLook look)
{
    return look == ButtonLook::Selected || look == ButtonLook::TeamSelected;
}

class GradientButton : public QWidget
{
    Q_OBJECT
public:
    explicit GradientButton(QWidget *parent = nullptr);

    // Text drawn centred on the button.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // Spare text property for handing values between windows.
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    // The normal or the selected look.
    ButtonLook look() const { return m_look; }
    void setLook(ButtonLook look);
    // Index of this button in its group.
    int index() const { return m_index; }
    // Clicks the button as a left click does (assistive technology's press).
    void click();

    QSize sizeHint() const override;
    // True when the caption doesn't fit in the part of the button inside
    // its parent (a tab that runs past the window's edge).
    bool captionCutOff() const;
    // The caption as drawn: whole, or cut to the part of the button inside
    // its parent, ending in "…".
    QString shownCaption() const;

signals:
    // A left click: pressed and released over the button.
    void clicked();
    // Any button released: button 1 left, 2 right, 4 middle; shift state as
    // 1 Shift, 2 Ctrl, 4 Alt; x and y in twips inside the button.
    void mouseUp(int button, int shift, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class GradientButtonGroup;
    // The part of the button inside its parent, in its own coordinates.
    QRect visibleRect() const;
    // The font the caption is drawn in (bold in the selected look).
    QFont captionFont() const;
    QString m_caption; // shown text
    QString m_tag;     // spare text
    ButtonLook m_look = ButtonLook::Normal;
    int m_index = 0;
    bool m_hover = false;
    bool m_pressed = false;
};

// An indexed collection of buttons; its signals carry the member's index.
class GradientButtonGroup : public QObject
{
    Q_OBJECT
public:
    explicit GradientButtonGroup(QObject *parent = nullptr) : QObject(parent) {}

    // Adds a button as member `index` (the next free one when -1).
    GradientButton *add(GradientButton *button, int index = -1);
    // Removes and deletes the member with the highest index.
    void removeLast();
    // The member at index, or nullptr.
    GradientButton *at(int index) const;
    // Number of members, counting index 0.
    int count() const { return static_cast<int>(m_buttons.size()); }

signals:
    // Member `index` was clicked.
    void clicked(int index);
    // A mouse button was released over member `index`.
    void mouseUp(int index, int button, int shift, int x, int y);

private:
    std::vector<QPointer<GradientButton>> m_buttons;
};

// Mouse button number as the mouse-up event carries it: 1 left, 2 right, 4 middle.
int mouseButtonNumber(Qt::MouseButton button);
// Shift state as the mouse-up event carries it: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers modifiers);
