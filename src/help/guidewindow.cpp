#include "help/guidewindow.h"

#include "platform/windowplatform.h"
#include "ui/fonts.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace help {

namespace {

constexpr QSize kGuideSize(460, 560);

} // namespace

QString guideMarkdown()
{
    QFile file(QStringLiteral(":/help/guide.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

GuideWindow::GuideWindow(platform::WindowPlatform &platform, QWidget *owner)
    : QWidget(owner, Qt::Window), m_text(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("guideWindow"));
    setWindowTitle(QStringLiteral("Velmora 使用说明"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_text->setObjectName(QStringLiteral("guideText"));
    m_text->setAccessibleName(QStringLiteral("使用说明"));
    m_text->setFont(ui::chineseFont(11));
    m_text->setFrameShape(QFrame::NoFrame);
    // Clicks must not take the focus from the chat window; the wheel still
    // scrolls whatever is under the pointer.
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->viewport()->setFocusPolicy(Qt::NoFocus);
    m_text->setOpenLinks(false);
    m_text->setMarkdown(guideMarkdown());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    resize(kGuideSize);
    platform.makeTopmostNoActivate(this);
}

void GuideWindow::showBeside(const QWidget *owner)
{
    if (!m_placed && owner) {
        // Right of the main window when there is room, else left of it.
        const QRect frame = owner->frameGeometry();
        const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
        QPoint at(frame.right() + 8, frame.top());
        if (at.x() + width() > room.right())
            at.setX(qMax(room.left(), frame.left() - width() - 8));
        at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - height())));
        move(at);
        m_placed = true;
    }
    show();
    raise();
}

} // namespace help
