/*
 * Shows one message at a time in a label over the list, with a button beside it for converting a
 * data file. The latest write failure is kept here between calls, while the other facts are handed
 * in fresh with each update. noteWrite only records, and its result tells the caller whether
 * update has to follow. After shownChanged, shownHeight and placeOver give the values for a new
 * layout.
 */
#include "mainwin/statusline.h"

#include <QLabel>
#include <QPushButton>

namespace mainwin {

StatusLine::StatusLine(QWidget &window) : m_line(new QLabel(&window))
{
    m_line->setObjectName(QStringLiteral("statusLine"));
    m_line->setStyleSheet(QStringLiteral("background-color: #c00000; color: white; padding: 1px 4px;"));
    m_line->setWordWrap(false);
    m_line->setFixedHeight(kHeightPx);
    m_line->hide();
    // Like the undo line's button, it never takes the focus: the chat
    // window keeps it.
    m_convert = new QPushButton(QStringLiteral("转换为 GBK"), &window);
    m_convert->setObjectName(QStringLiteral("convertToGbkButton"));
    m_convert->setFocusPolicy(Qt::NoFocus);
    m_convert->setCursor(Qt::PointingHandCursor);
    m_convert->setFlat(true);
    m_convert->setStyleSheet(QStringLiteral("QPushButton { color: white; text-decoration: underline; border: none; "
                                            "padding: 0 4px; background-color: #c00000; }"));
    m_convert->setFixedHeight(m_line->height());
    m_convert->hide();
    connect(m_convert, &QPushButton::clicked, this, &StatusLine::conversionRequested);
}

void StatusLine::show(const QString &text, const QString &tip)
{
    m_line->setText(text);
    m_line->setToolTip(tip);
    m_line->show();
    m_line->raise();
}

void StatusLine::showNotice(const QString &text)
{
    show(text, text);
    emit shownChanged();
}

bool StatusLine::noteWrite(const store::WriteStatus &status)
{
    if (status.ok) {
        // A success changes nothing when no failure is kept and the line is hidden. With a notice
        // showing it still returns true, so that the update can replace the notice.
        if (!m_writeFailure && m_line->isHidden())
            return false;
        m_writeFailure.reset();
    } else {
        m_writeFailure = status;
    }
    return true;
}

void StatusLine::update(const StatusFacts &facts)
{
    QString text, tip;
    const QString &backupFailure = facts.backupFailure;
    // A write failure comes first and a backup failure is joined to it: error "disk full" and
    // backup failure "no folder" give "保存失败：disk full；no folder", with the path on a tool tip line
    // between them.
    if (m_writeFailure) {
        text = QStringLiteral("保存失败：%1").arg(m_writeFailure->error);
        tip = text + QLatin1Char('\n') + m_writeFailure->path;
        if (!backupFailure.isEmpty()) {
            text += QStringLiteral("；") + backupFailure;
            tip += QLatin1Char('\n') + backupFailure;
        }
    } else if (!backupFailure.isEmpty()) {
        text = backupFailure;
        tip = text;
    } else {
        // Each later fact is used only while the text is still empty, so one data file problem
        // hides a team or hotkey failure.
        text = facts.problems.join(QStringLiteral("；"));
        if (text.isEmpty())
            text = facts.teamFailure;
        if (text.isEmpty())
            text = facts.hotkeyProblem;
        tip = text;
    }
    const bool offerConversion = !m_writeFailure && backupFailure.isEmpty() && !text.isEmpty() && facts.unmarkedUtf8;
    m_convert->setVisible(offerConversion);
    if (offerConversion)
        m_convert->raise();
    if (text.isEmpty()) {
        // A line that stays hidden moves nothing, so no signal is sent.
        if (m_line->isHidden())
            return;
        m_line->hide();
    } else {
        // The line is cut at the list's width: the tool tip has all of it.
        show(text, tip);
    }
    emit shownChanged();
}

int StatusLine::shownHeight() const
{
    // isHidden() tells of the line's own state, so the height is right even before the window is
    // shown, when isVisible() would be false.
    return m_line->isHidden() ? 0 : m_line->height();
}

void StatusLine::placeOver(const TwipsRect &list)
{
    if (!m_line->isHidden())
        m_line->setGeometry(toPixels(list.left), toPixels(list.top), qMax(0, toPixels(list.width)), m_line->height());
    if (!m_convert->isHidden()) {
        const int width = m_convert->sizeHint().width();
        // Set against the list's right edge: a list of 200 pixels and a button of 80 give an
        // offset of 120. A list narrower than the button gives 0, not a negative offset.
        m_convert->setGeometry(toPixels(list.left) + qMax(0, toPixels(list.width) - width), toPixels(list.top), width,
                               m_convert->height());
    }
}

} // namespace mainwin
