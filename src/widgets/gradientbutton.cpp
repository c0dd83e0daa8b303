/*
 * Paints a push button with a colour gradient, turns mouse events into clicked and mouseUp, and
 * gathers such buttons under index numbers. The event handlers and setters only change state and
 * ask for a repaint; paintEvent then picks colours, font and caption from that state. The group
 * passes on both signals of a button with the index that add() stored in it.
 */
#include "widgets/gradientbutton.h"

#include "ui/twips.h"
#include "widgets/pressableaccessible.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

struct Palette {
    QColor top, bottom, border, text;
};

// The order of the tests is the rule: disabled beats everything, and the two selected looks beat
// pressed and hover, so a selected button doesn't change under the mouse. Team colours show only
// at rest; pressed or hovered, such a button looks like a plain one.
Palette paletteFor(ButtonLook look, bool hover, bool pressed, bool enabled)
{
    if (!enabled)
        return {QColor(240, 240, 240), QColor(220, 220, 220), QColor(180, 180, 180), QColor(150, 150, 150)};
    if (look == ButtonLook::Selected)
        return {QColor(255, 196, 92), QColor(232, 128, 24), QColor(176, 88, 8), QColor(Qt::white)};
    if (look == ButtonLook::TeamSelected)
        return {QColor(120, 200, 140), QColor(40, 140, 70), QColor(20, 90, 40), QColor(Qt::white)};
    if (pressed)
        return {QColor(196, 216, 240), QColor(226, 236, 250), QColor(70, 110, 170), QColor(Qt::black)};
    if (hover)
        return {QColor(255, 250, 220), QColor(255, 226, 150), QColor(210, 150, 40), QColor(Qt::black)};
    if (look == ButtonLook::Team)
        return {QColor(246, 255, 246), QColor(200, 236, 205), QColor(90, 160, 100), QColor(Qt::black)};
    return {QColor(253, 253, 255), QColor(214, 226, 242), QColor(130, 150, 180), QColor(Qt::black)};
}

// A push button named by its caption; the current category's tab is the
// selected one.
QAccessibleInterface *accessibleGradientButton(const QString &className, QObject *object)
{
    auto *button = qobject_cast<GradientButton *>(object);
    // Qt asks with one class name at a time, going up the object's classes. Null means that this
    // factory has nothing for that name.
    if (!button || className != QLatin1String(GradientButton::staticMetaObject.className()))
        return nullptr;
    // The functions read the button when they are called, so a new caption or look needs no new
    // interface.
    return new PressableAccessible(button, {QAccessible::PushButton, [button] { return button->caption(); },
                                            [button] { button->click(); },
                                            [button] { return isSelectedLook(button->look()); }});
}

} // namespace

int mouseButtonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// The bits add up: Shift with Alt gives 1 + 4 = 5, Ctrl with Shift 3.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

GradientButton::GradientButton(QWidget *parent) : QWidget(parent)
{
    // A click leaves the keyboard focus where it was, for example in a text field.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    installAccessibleFactory(accessibleGradientButton);
}

void GradientButton::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    // Sent after the caption is stored, as a listener may ask for the name at once.
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void GradientButton::click()
{
    emit clicked();
}

void GradientButton::setLook(ButtonLook look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}

QSize GradientButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_caption) + 12, fontMetrics().height() + 6};
}

// Measuring and painting both use this font. Bold is wider, so a caption that fits at rest may be
// cut off once the button is selected.
QFont GradientButton::captionFont() const
{
    QFont f = font();
    f.setBold(isSelectedLook(m_look));
    return f;
}

// The part of the button inside its parent, in the button's own coordinates. A button 40 wide at x
// = 90 in a parent 100 wide sees the parent from -90 to 9, which leaves 0 to 9, 10 pixels.
QRect GradientButton::visibleRect() const
{
    QRect visible = rect();
    if (const QWidget *parent = parentWidget())
        visible &= QRect(mapFromParent(QPoint(0, 0)), parent->size());
    return visible;
}

bool GradientButton::captionCutOff() const
{
    const QRect visible = visibleRect();
    // Placed as paintEvent would centre it in the whole button. In the example above, a caption 20
    // wide spans 10 to 29 and passes the visible right end at 9, so it counts as cut off.
    const QRect text =
        QFontMetrics(captionFont()).boundingRect(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    return text.left() < visible.left() || text.right() > visible.right();
}

QString GradientButton::shownCaption() const
{
    if (!captionCutOff())
        return m_caption;
    // Cut at a whole character, with "…" to show that more follows.
    return QFontMetrics(captionFont()).elidedText(m_caption, Qt::ElideRight, qMax(0, visibleRect().width() - 6));
}

void GradientButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Palette pal = paletteFor(m_look, m_hover, m_pressed, isEnabled());
    // The one-pixel border is centred on its path; the half pixel inwards keeps it on whole pixels
    // and inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, pal.top);
    gradient.setColorAt(1, pal.bottom);
    p.setPen(pal.border);
    p.setBrush(gradient);
    p.drawRoundedRect(r, 3, 3);
    p.setFont(captionFont());
    p.setPen(pal.text);
    // A cut-off caption is centred in the visible part instead, so that its "…" can be seen.
    if (captionCutOff())
        p.drawText(visibleRect(), Qt::AlignCenter | Qt::TextSingleLine, shownCaption());
    else
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void GradientButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void GradientButton::leaveEvent(QEvent *)
{
    m_hover = false;
    m_pressed = false;
    update();
}

void GradientButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    event->accept();
}

void GradientButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Worked out before m_pressed is cleared below. A press that began elsewhere, or a release
    // outside the button, is no click.
    const bool click = event->button() == Qt::LeftButton && m_pressed && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
    }
    event->accept();
    // A clicked handler may delete this button; the guard then stops before any member is used
    // again. mouseUp follows for every mouse button, whether or not there was a click.
    QPointer<GradientButton> self(this);
    if (click)
        emit clicked();
    if (!self)
        return;
    emit mouseUp(mouseButtonNumber(event->button()), shiftState(event->modifiers()),
                 ui::pointToTwips(event->position().x()), ui::pointToTwips(event->position().y()));
}

void GradientButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

GradientButton *GradientButtonGroup::add(GradientButton *button, int index)
{
    if (index < 0)
        index = count();
    // An index past the end leaves empty slots: with 2 buttons, index 5 makes 6 slots, and at()
    // gives null for 2 to 4.
    if (index >= count())
        m_buttons.resize(index + 1);
    m_buttons[index] = button;
    button->m_index = index;
    connect(button, &GradientButton::clicked, this, [this, button] { emit clicked(button->index()); });
    connect(button, &GradientButton::mouseUp, this,
            [this, button](int b, int s, int x, int y) { emit mouseUp(button->index(), b, s, x, y); });
    return button;
}

void GradientButtonGroup::removeLast()
{
    if (m_buttons.empty())
        return;
    if (GradientButton *last = m_buttons.back().data()) {
        // Hidden at once, because deleteLater() destroys it only when control is back in the event
        // loop. That delay lets a handler of the button's own signal call this.
        last->hide();
        last->deleteLater();
    }
    m_buttons.pop_back();
}

// Null for an index out of range and also for an empty slot, so an index below count() is no
// promise of a button.
GradientButton *GradientButtonGroup::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_buttons[index].data();
}
