#include "help/guidewindow.h"

#include "platform/windowplatform.h"
#include "ui/fonts.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace help {

namespace {

constexpr QSize kGuideSize(460, 560);
constexpr int kMinGuideWidth = 320; // narrower, the guide may cover the main window
constexpr int kGap = 8;             // between the main window and the guide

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
    // The guide's pictures are built in beside it.
    m_text->setSearchPaths({QStringLiteral(":/help")});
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
        // Beside the main window, on the side with more room, narrowed to
        // that room when it is a little short, so the two don't overlap.
        const QRect frame = owner->frameGeometry();
        const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
        const int rightRoom = room.right() - frame.right() - kGap;
        const int leftRoom = frame.left() - room.left() - kGap;
        const bool right = rightRoom >= leftRoom;
        const int width = std::clamp(right ? rightRoom : leftRoom, kMinGuideWidth, kGuideSize.width());
        resize(width, height());
        const int x = right ? frame.right() + kGap : frame.left() - kGap - width;
        const int y = std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - height()));
        move(std::clamp(x, room.left(), std::max(room.left(), room.right() - width)), y);
        m_placed = true;
    }
    show();
    raise();
}

} // namespace help
