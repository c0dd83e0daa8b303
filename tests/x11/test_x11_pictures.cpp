// Pictures and tool tips under a real X server with a window manager: with
// the preview hidden (a new library's default), a double-click on a picture
// entry leaves that entry's picture on the clipboard for other programs; a
// tool tip shows over the picture preview while the chat keeps the focus.
#include "../formfixture.h"
#include "mainwin/commands.h"
#include "mainwin/itemview.h"
#include "mainwin/snippetsender.h"
#include "widgets/picturebox.h"
#include "xdriver.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using mainwin::MenuItem;
using namespace formtest;

namespace {

// A picture no encoder round trip can fake: every pixel differs.
QImage patternImage(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + seed) % 256, (x * y + seed) % 256));
    return image;
}

// What another program gets from the clipboard as image/png.
QImage clipboardPng()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")});
    // Qt answers the request from this process's event loop.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 20000); }();
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
}

// The visible tool tip window, if any.
QWidget *shownToolTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->inherits("QTipLabel"))
            return widget;
    return nullptr;
}

} // namespace

class TestX11Pictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void hiddenPreviewSendsSelectedPicture();
    void toolTipShowsOverPicturePreview();

private:
    QTemporaryDir m_scratch;
    QProcess m_target;
    quint64 m_targetId = 0;
    std::unique_ptr<FormFixture> f;
    QImage m_first, m_second;
};

void TestX11Pictures::initTestCase()
{
    m_target.start(QStringLiteral(FOCUS_TARGET), {m_scratch.filePath(QStringLiteral("typed.txt"))});
    QVERIFY(m_target.waitForStarted());
    m_targetId = xdriver::findWindow(QStringLiteral("VelmoraTarget"));
    QVERIFY(m_targetId != 0);
    QVERIFY(xdriver::activate(m_targetId));

    // No showTxt: the preview area is hidden.
    f = std::make_unique<FormFixture>(
        QString(), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nleft=\"9000\"\r\ntop=\"600\"\r\n"));
    m_first = patternImage(64, 48, 0);
    m_second = patternImage(50, 40, 100);
    QVERIFY(m_first.save(f->path("first.png")));
    QVERIFY(m_second.save(f->path("second.png")));
    f->write(QStringLiteral("kj.ini"), QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"`图`：%1\"\r\n3=\"`图`：%2\"\r\n")
                                           .arg(f->path("first.png"), f->path("second.png")));
    QCOMPARE(f->platform.backend, platform::Backend::X11);
    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get(), xdriver::kWaitMs));
    QVERIFY(!f->form->items().previewShown());
    WAIT_COMPARE(xdriver::activeWindow(), m_targetId);
}

void TestX11Pictures::cleanupTestCase()
{
    f.reset();
    m_target.kill();
    m_target.waitForFinished();
}

void TestX11Pictures::hiddenPreviewSendsSelectedPicture()
{
    // The first picture, then the second: each time the one double-clicked.
    for (const auto &[row, picture] : {std::pair{1, &m_first}, std::pair{2, &m_second}}) {
        xdriver::click(entryOnScreen(itemList(*f->form), row), 1, 2);
        WAIT_COMPARE(itemList(*f->form)->currentRow(), row);
        WAIT_VERIFY(!f->form->sending().pasting());
        const QImage pasted = clipboardPng().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pasted.size(), picture->size());
        QVERIFY(pasted == *picture);
        QCOMPARE(xdriver::activeWindow(), m_targetId);
    }
}

void TestX11Pictures::toolTipShowsOverPicturePreview()
{
    f->form->commands().choose(MenuItem::TogglePreview); // "显示预览框": on
    QVERIFY(f->form->items().previewShown());
    WAIT_VERIFY(previewPicture(*f->form)->isVisible());
    const QPoint over = previewPicture(*f->form)->mapToGlobal(previewPicture(*f->form)->rect().center());
    // Two small moves: Qt wakes tool tips on pointer motion inside a widget.
    for (const QPoint &step : {over - QPoint(4, 0), over})
        xdriver::xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(step.x()),
                      QString::number(step.y())});
    QTRY_VERIFY_WITH_TIMEOUT(shownToolTip() != nullptr, 10000);
    QCOMPARE(QToolTip::text(), QStringLiteral("鼠标双击发送，右键单击用默认程序打开图片"));
    // Qt puts it just below the pointer.
    QVERIFY((shownToolTip()->geometry().topLeft() - over).manhattanLength() < 80);
    QCOMPARE(xdriver::activeWindow(), m_targetId);
    QVERIFY(!f->form->isActiveWindow());
}

QTEST_MAIN(TestX11Pictures)
#include "test_x11_pictures.moc"
