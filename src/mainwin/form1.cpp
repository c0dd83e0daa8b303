#include "mainwin/form1.h"

#include "dialogs/pendingcommands.h"
#include "dialogs/picturepicker.h"
#include "dialogs/rundialog.h"
#include "mainwin/commandmenu.h"
#include "mainwin/commands.h"
#include "mainwin/disksync.h"
#include "mainwin/filewatch.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/listbox.h"
#include "mainwin/reorder.h"
#include "mainwin/sendhandlers.h"
#include "mainwin/tabbar.h"
#include "store/datadir.h"
#include "store/profile.h"
#include "store/settings.h"
#include "ui/fonts.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace mainwin {
namespace {

QPushButton *reorderButton(QWidget *parent, const QString &caption, const QColor &colour)
{
    auto *button = new QPushButton(caption, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid gray; }").arg(colour.name()));
    button->hide();
    return button;
}

QRect primaryScreenGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect primaryScreenAvailable()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// How often a reload that waits for a command or a dialog looks again.
constexpr int kReloadRetryMs = 100;

} // namespace

Form1::Form1(const QString &dataDir, platform::Platform &platform, QWidget *parent)
    : QWidget(parent), m_dataDir(dataDir), m_platform(platform)
{
    setWindowTitle(QStringLiteral("Velmora"));
    createControls();
    m_tabs = std::make_unique<TabBar>(*this);
    m_items = std::make_unique<ItemView>(*this);
    m_menu = std::make_unique<CommandMenu>(*this);
    m_send = new SendHandlers(*this);
    m_pending = new dialogs::PendingCommands(*this);
    m_reorder = std::make_unique<ReorderMode>(*this);
    m_commands = std::make_unique<MenuCommands>(*this);
    m_picker = std::make_unique<dialogs::FileDialogPicturePicker>();
    m_disk = std::make_unique<DiskSync>(*this);
    m_reload = new QTimer(this);
    m_reload->setSingleShot(true);
    connect(m_reload, &QTimer::timeout, this, &Form1::reloadWhenIdle);
    m_watch = new DataFileWatcher({kjPath(), setPath()}, this);
    connect(m_watch, &DataFileWatcher::changed, this, &Form1::scheduleReload);
    connect(zqButtons_H1, &GradientButtonGroup::mouseUp, this,
            [this](int index, int button, int, int, int) { zqButtons_H1_MouseUp(index, button); });
    store::setWriteObserver([this](const store::WriteStatus &status) { showWriteStatus(status); });
}

Form1::~Form1()
{
    store::setWriteObserver({});
    // The helpers that watch the controls go before the controls do: the
    // event filters on the list and preview viewports, and the pending
    // commands' timers. The child widgets are destroyed after this body and
    // after the members below (tabs, item view, reorder mode), so signals
    // they raise while going must reach nothing.
    delete m_watch;
    m_watch = nullptr;
    delete m_send;
    m_send = nullptr;
    delete m_pending;
    m_pending = nullptr;
    for (QObject *child : findChildren<QObject *>())
        child->blockSignals(true);
}

void Form1::createControls()
{
    const QFont listFont = ui::chineseFont(12);
    setFont(ui::chineseFont(9));
    // The window is never activated, and Qt shows tool tips only in the
    // active window unless told otherwise.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    zqButtons_H1 = new GradientButtonGroup(this);
    auto *help = new GradientButton(this);
    help->setCaption(QStringLiteral("帮助"));
    help->resize(toPixels(kHelpTabWidth), toPixels(kHelpTabHeight));
    zqButtons_H1->add(help, 0);

    Label1a = new QLabel(this);
    Label1a->hide();

    List1 = new QListWidget(this);
    List1->setFont(listFont);
    List1->setFocusPolicy(Qt::NoFocus);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setUniformItemSizes(true); // every entry is one line high

    Text1 = new QPlainTextEdit(this);
    Text1->setFont(listFont);
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Image2 = new PictureBox(this);
    Image2->setToolTip(QStringLiteral("鼠标双击发送，右键单击用默认程序打开图片"));

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->resize(toPixels(ItemView::kFrame1Width), toPixels(ItemView::kFrame1Height));
    Label1 = new QLabel(QStringLiteral("此图片的文件已丢失!"), Frame1);
    Label1->setFont(listFont);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("background-color: white;"));
    Label1->move(toPixels(90), toPixels(90));
    Label1->adjustSize();
    Frame1->hide();

    List2 = new QListWidget(this);
    List2->setFont(listFont);
    List2->setUniformItemSizes(true);
    List2->setFocusPolicy(Qt::NoFocus);
    List2->hide();

    const QColor green(192, 255, 192), red(255, 192, 192);
    Command1 = reorderButton(this, QStringLiteral("向上"), green);
    Command2 = reorderButton(this, QStringLiteral("向下"), green);
    Command3 = reorderButton(this, QStringLiteral("删除"), red);
    Command4 = reorderButton(this, QStringLiteral("→"), green);

    writeErrorBar = new QLabel(this);
    writeErrorBar->setStyleSheet(QStringLiteral("background-color: #c00000; color: white; padding: 1px 4px;"));
    writeErrorBar->setWordWrap(false);
    writeErrorBar->setFixedHeight(20);
    writeErrorBar->hide();

    connect(List1, &QListWidget::currentRowChanged, this, [this] { m_items->List1_Click(); });
    connect(zqButtons_H1, &GradientButtonGroup::clicked, this, [this](int i) { m_tabs->click(i); });
}

QString Form1::kjPath() const
{
    return store::libraryPath(m_dataDir);
}

QString Form1::setPath() const
{
    return store::settingsPath(m_dataDir);
}

int Form1::outerWidth() const
{
    return toTwips(frameGeometry().width());
}

int Form1::outerHeight() const
{
    return toTwips(frameGeometry().height());
}

int Form1::clientWidth() const
{
    return toTwips(width());
}

int Form1::clientHeight() const
{
    return toTwips(height());
}

int Form1::leftTwips() const
{
    return toTwips(frameGeometry().x());
}

int Form1::topTwips() const
{
    return toTwips(frameGeometry().y());
}

int Form1::screenWidth() const
{
    return toTwips(primaryScreenGeometry().width());
}

int Form1::screenHeight() const
{
    return toTwips(primaryScreenGeometry().height());
}

TwipsRect Form1::availableArea() const
{
    const QRect r = primaryScreenAvailable();
    return {toTwips(r.x()), toTwips(r.y()), toTwips(r.width()), toTwips(r.height())};
}

void Form1::setOuterSize(int width, int height)
{
    resize(QSize(toPixels(width), toPixels(height)) - (frameGeometry().size() - size()));
}

void Form1::applyPendingOuterSize()
{
    // The window manager frames the window only after it is shown; the
    // stored outer size is applied again once the frame is known.
    if (!m_pendingOuter)
        return;
    const QSize frame = frameGeometry().size() - size();
    if (frame == QSize(0, 0))
        return;
    const QSize outer = *m_pendingOuter;
    m_pendingOuter.reset();
    resize(outer - frame);
}

void Form1::moveTo(int left, int top)
{
    move(toPixels(left), toPixels(top));
}

void Form1::load()
{
    // The start-up sequence, in order.
    m_state.categoryLimit = store::kCategoryLimit;
    m_state.currentCategory = 1;
    // A `sun` that is no count shows the categories whose names are there.
    m_state.categoryCount = store::readCategoryCountChecked(setPath()).count;
    const QStringList names = store::readCategoryNames(setPath(), m_state.categoryCount);
    for (const QString &name : names)
        m_tabs->addTab(name);
    m_tabs->loadcd();

    // The stored size and place, fitted to the screen.
    const store::WindowSettings settings = store::readWindowSettings(setPath());
    const TwipsRect place = placeWindow({settings.width, settings.height, settings.left, settings.top}, screenWidth(),
                                        screenHeight(), availableArea());
    setOuterSize(place.width, place.height);
    m_pendingOuter = QSize(toPixels(place.width), toPixels(place.height));
    QTimer::singleShot(2000, this, [this] { m_pendingOuter.reset(); });
    moveTo(place.left, place.top);

    m_platform.window->makeTopmostNoActivate(this);
    show();

    setHorizontalExtent(List1, 4000);
    SetListItemHeight(List1, roundEven(List1->font().pointSizeF() + 8));
    SetListItemHeight(List2, roundEven(List2->font().pointSizeF() + 8));
    updateStatusLine();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyPendingOuterSize();
    hideMenu();
    if (isMinimized())
        return;
    m_tabs->cp2();
    m_items->buju3();
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // The smallest size, in the normal state only, but never beyond the
    // screen. Resizing raises this handler again, which lays the window out
    // for the corrected size.
    const TwipsRect room = availableArea();
    const int width = qMax(outerWidth(), qMin(kMinWindowWidth, room.width));
    const int height = qMax(outerHeight(), qMin(kMinWindowHeight, room.height));
    if (width != outerWidth() || height != outerHeight()) {
        setOuterSize(width, height);
        if (m_pendingOuter)
            m_pendingOuter = QSize(toPixels(width), toPixels(height));
    }
    noteNormalGeometry();
}

void Form1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    applyPendingOuterSize();
    noteNormalGeometry();
}

void Form1::noteNormalGeometry()
{
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_normalFrame = frameGeometry();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // A window closed maximised or minimised keeps the place and size it
    // has in the normal state.
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect frame = normal || !m_normalFrame ? frameGeometry() : *m_normalFrame;
    store::writeWindowSettings(setPath(), toTwips(frame.width()), toTwips(frame.height()), toTwips(frame.x()),
                               toTwips(frame.y()), m_state.previewShown);
    event->accept();
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    m_state.dragging = true;
    m_state.dragX = pointToTwips(event->position().x());
    m_state.dragY = pointToTwips(event->position().y());
    event->accept();
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_state.dragging)
        return;
    const int x = pointToTwips(event->position().x());
    const int y = pointToTwips(event->position().y());
    moveTo(leftTwips() - m_state.dragX + x, topTwips() - m_state.dragY + y);
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    m_state.dragging = false;
    if (event->button() == Qt::RightButton)
        m_menu->openFromBackground(pointToTwips(event->position().x()), pointToTwips(event->position().y()));
    else if (event->button() == Qt::LeftButton)
        hideMenu();
    event->accept();
}

void Form1::hideMenu()
{
    if (m_menu)
        m_menu->hide();
}

void Form1::zqButtons_H1_MouseUp(int index, int button)
{
    GradientButton *tab = zqButtons_H1->at(index);
    if (index >= 1) {
        if (!List2->isHidden())
            return;
        if (button == 2) {
            m_state.menuTab = index;
            m_tabs->click(index);
            m_menu->openFromTab(index);
        }
    } else {
        m_menu->openFromHelpTab();
    }
    // Drops the button's pressed and hover look.
    tab->setEnabled(false);
    tab->setEnabled(true);
}

int Form1::runDialog(QDialog &dialog)
{
    hideMenu();
    if (m_dialogRunner)
        return m_dialogRunner(dialog);
    return dialogs::runDialog(dialog, *this);
}

void Form1::setPicturePicker(std::unique_ptr<dialogs::PicturePicker> picker)
{
    m_picker = std::move(picker);
}

void Form1::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmora"), text, QMessageBox::Ok, this);
    runDialog(box);
}

dialogs::PendingSlots &Form1::pending()
{
    return m_pending->handover;
}

QString Form1::previewText() const
{
    return m_items->previewText();
}

void Form1::setPreviewText(const QString &text)
{
    m_items->setPreviewText(text);
}

QImage Form1::previewPicture() const
{
    return Image2->image();
}

QStringList Form1::categoryNames() const
{
    QStringList names;
    for (int n = 1; n <= m_state.categoryCount; ++n)
        if (!zqButtons_H1->at(n)->isHidden())
            names << m_tabs->caption(n);
    return names;
}

void Form1::enableTimer(dialogs::PendingTimer timer)
{
    m_pending->enable(timer);
}

void Form1::showNotice(const QString &text)
{
    writeErrorBar->setText(text);
    writeErrorBar->setToolTip(text);
    writeErrorBar->show();
    writeErrorBar->raise();
    m_items->apply();
}

void Form1::showWriteStatus(const store::WriteStatus &status)
{
    if (status.ok) {
        if (!m_writeFailure && writeErrorBar->isHidden())
            return;
        m_writeFailure.reset();
    } else {
        m_writeFailure = status;
        // The command that wrote may have shown its change already; the
        // window goes back to what the files hold once it is done.
        scheduleReload();
    }
    updateStatusLine();
}

void Form1::updateStatusLine()
{
    QString text, tip;
    if (m_writeFailure) {
        text = QStringLiteral("保存失败：%1").arg(m_writeFailure->error);
        tip = text + QLatin1Char('\n') + m_writeFailure->path;
    } else {
        text = m_disk->problems().join(QStringLiteral("；"));
        tip = text;
    }
    if (text.isEmpty()) {
        if (writeErrorBar->isHidden())
            return;
        writeErrorBar->hide();
    } else {
        writeErrorBar->setText(text);
        // The line is cut at the list's width: the tool tip has all of it.
        writeErrorBar->setToolTip(tip);
        writeErrorBar->show();
        writeErrorBar->raise();
    }
    m_items->apply();
}

void Form1::scheduleReload()
{
    if (!m_reload->isActive())
        m_reload->start(0);
}

void Form1::reloadWhenIdle()
{
    // A pending command carries its payload in the preview and the list's
    // selection, and a dialog may be about to hand one over: the reload
    // waits for them.
    if (m_pending->busy() || QApplication::activeModalWidget()) {
        m_reload->start(kReloadRetryMs);
        return;
    }
    m_disk->reload();
}

void Form1::bringForward()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
}

} // namespace mainwin
