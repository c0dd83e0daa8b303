#include "mainwindow.h"

#include "commandmenu.h"
#include "commands.h"
#include "datadir.h"
#include "dialogs/pendingcommands.h"
#include "dialogs/picturepicker.h"
#include "dialogs/rundialog.h"
#include "disksync.h"
#include "filewatch.h"
#include "fonts.h"
#include "itemview.h"
#include "layout.h"
#include "librarybackups.h"
#include "librarycommands.h"
#include "listbox.h"
#include "picturebox.h"
#include "profile.h"
#include "reorder.h"
#include "sendhandlers.h"
#include "settings.h"
#include "tabbar.h"
#include "undoline.h"
#include "zqbutton.h"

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

MainWindow::MainWindow(const QString &dataDir, platform::Platform &platform, QWidget *parent)
    : QWidget(parent), m_dataDir(dataDir), m_platform(platform)
{
    setWindowTitle(QStringLiteral("Velmora"));
    m_backups = new LibraryBackups(m_dataDir, this);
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
    m_library = std::make_unique<LibraryCommands>(*this);
    m_reload = new QTimer(this);
    m_reload->setSingleShot(true);
    connect(m_reload, &QTimer::timeout, this, &MainWindow::reloadWhenIdle);
    m_watch = new DataFileWatcher({kjPath(), setPath()}, this);
    connect(m_watch, &DataFileWatcher::changed, this, &MainWindow::scheduleReload);
    connect(categoryTabs, &ZqButtonGroup::mouseUp, this,
            [this](int index, int button, int, int, int) { onTabMouseUp(index, button); });
    store::setWriteObserver([this](const store::WriteStatus &status) { showWriteStatus(status); });
    connect(m_backups, &LibraryBackups::failureChanged, this, &MainWindow::updateStatusLine);
    connect(undoLine, &UndoLine::shownChanged, this, [this] { m_items->placeUndoLine(); });
    connect(undoLine, &UndoLine::restored, this, [this] { m_disk->reload(); });
    // The day's first write of the library is preceded by a backup.
    store::setBeforeWriteHook([this](const QString &path) { m_backups->beforeWrite(path); });
}

MainWindow::~MainWindow()
{
    store::setWriteObserver({});
    store::setBeforeWriteHook({});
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

void MainWindow::createControls()
{
    const QFont listFont = chineseFont(12);
    setFont(chineseFont(9));
    // The window is never activated, and Qt shows tool tips only in the
    // active window unless told otherwise.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    categoryTabs = new ZqButtonGroup(this);
    auto *help = new ZqButton(this);
    help->setCaption(QStringLiteral("帮助"));
    help->resize(toPixels(kHelpTabWidth), toPixels(kHelpTabHeight));
    categoryTabs->add(help, 0);

    captionMeter = new QLabel(this);
    captionMeter->hide();

    itemList = new QListWidget(this);
    itemList->setFont(listFont);
    itemList->setFocusPolicy(Qt::NoFocus);
    itemList->setSelectionMode(QAbstractItemView::SingleSelection);
    itemList->setUniformItemSizes(true); // every entry is one line high

    previewEdit = new QPlainTextEdit(this);
    previewEdit->setFont(listFont);
    previewEdit->setReadOnly(true);
    previewEdit->setFocusPolicy(Qt::NoFocus);
    previewEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    previewPictureBox = new PictureBox(this);
    previewPictureBox->setToolTip(QStringLiteral("鼠标双击发送，右键单击用默认程序打开图片"));

    pictureNotice = new QFrame(this);
    pictureNotice->setFrameShape(QFrame::NoFrame);
    pictureNotice->resize(toPixels(ItemView::kNoticeWidth), toPixels(ItemView::kNoticeHeight));
    pictureNoticeText = new QLabel(QStringLiteral("此图片的文件已丢失!"), pictureNotice);
    pictureNoticeText->setFont(listFont);
    pictureNoticeText->setAutoFillBackground(true);
    pictureNoticeText->setStyleSheet(QStringLiteral("background-color: white;"));
    pictureNoticeText->move(toPixels(90), toPixels(90));
    pictureNoticeText->adjustSize();
    pictureNotice->hide();

    categoryOrderList = new QListWidget(this);
    categoryOrderList->setFont(listFont);
    categoryOrderList->setUniformItemSizes(true);
    categoryOrderList->setFocusPolicy(Qt::NoFocus);
    categoryOrderList->hide();

    const QColor green(192, 255, 192), red(255, 192, 192);
    upButton = reorderButton(this, QStringLiteral("向上"), green);
    downButton = reorderButton(this, QStringLiteral("向下"), green);
    deleteButton = reorderButton(this, QStringLiteral("删除"), red);
    leaveButton = reorderButton(this, QStringLiteral("→"), green);

    writeErrorBar = new QLabel(this);
    writeErrorBar->setStyleSheet(QStringLiteral("background-color: #c00000; color: white; padding: 1px 4px;"));
    writeErrorBar->setWordWrap(false);
    writeErrorBar->setFixedHeight(20);
    writeErrorBar->hide();

    undoLine = new UndoLine(*m_backups, this);

    connect(itemList, &QListWidget::currentRowChanged, this, [this] { m_items->onItemSelected(); });
    connect(categoryTabs, &ZqButtonGroup::clicked, this, [this](int i) { m_tabs->click(i); });
}

QString MainWindow::kjPath() const
{
    return store::libraryPath(m_dataDir);
}

QString MainWindow::setPath() const
{
    return store::settingsPath(m_dataDir);
}

int MainWindow::outerWidth() const
{
    return toTwips(frameGeometry().width());
}

int MainWindow::outerHeight() const
{
    return toTwips(frameGeometry().height());
}

int MainWindow::clientWidth() const
{
    return toTwips(width());
}

int MainWindow::clientHeight() const
{
    return toTwips(height());
}

int MainWindow::leftTwips() const
{
    return toTwips(frameGeometry().x());
}

int MainWindow::topTwips() const
{
    return toTwips(frameGeometry().y());
}

int MainWindow::screenWidth() const
{
    return toTwips(primaryScreenGeometry().width());
}

int MainWindow::screenHeight() const
{
    return toTwips(primaryScreenGeometry().height());
}

TwipsArea MainWindow::availableArea() const
{
    const QRect r = primaryScreenAvailable();
    return {toTwips(r.x()), toTwips(r.y()), toTwips(r.width()), toTwips(r.height())};
}

void MainWindow::setOuterSize(int width, int height)
{
    resize(QSize(toPixels(width), toPixels(height)) - (frameGeometry().size() - size()));
}

void MainWindow::applyPendingOuterSize()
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

void MainWindow::moveTo(int left, int top)
{
    move(toPixels(left), toPixels(top));
}

void MainWindow::load()
{
    // The start-up sequence, in order.
    m_state.categoryLimit = store::kCategoryLimit;
    m_state.currentCategory = 1;
    // A `sun` that is no count shows the categories whose names are there.
    m_state.categoryCount = store::readCategoryCountChecked(setPath()).count;
    const QStringList names = store::readCategoryNames(setPath(), m_state.categoryCount);
    for (const QString &name : names)
        m_tabs->addTab(name);
    m_tabs->fillWindow();

    // The stored size and place, fitted to the screen.
    const store::WindowSettings settings = store::readWindowSettings(setPath());
    const TwipsArea place = placeWindow({settings.width, settings.height, settings.left, settings.top}, screenWidth(),
                                        screenHeight(), availableArea());
    setOuterSize(place.width, place.height);
    m_pendingOuter = QSize(toPixels(place.width), toPixels(place.height));
    QTimer::singleShot(2000, this, [this] { m_pendingOuter.reset(); });
    moveTo(place.left, place.top);

    m_platform.window->makeTopmostNoActivate(this);
    show();

    setHorizontalExtent(itemList, 4000);
    SetListItemHeight(itemList, roundEven(itemList->font().pointSizeF() + 8));
    SetListItemHeight(categoryOrderList, roundEven(categoryOrderList->font().pointSizeF() + 8));
    updateStatusLine();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyPendingOuterSize();
    hideMenu();
    if (isMinimized())
        return;
    m_tabs->layoutTabs();
    m_items->layoutListAndPreview();
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // The smallest size, in the normal state only, but never beyond the
    // screen. Resizing raises this handler again, which lays the window out
    // for the corrected size.
    const TwipsArea room = availableArea();
    const int width = qMax(outerWidth(), qMin(kMinWindowWidth, room.width));
    const int height = qMax(outerHeight(), qMin(kMinWindowHeight, room.height));
    if (width != outerWidth() || height != outerHeight()) {
        setOuterSize(width, height);
        if (m_pendingOuter)
            m_pendingOuter = QSize(toPixels(width), toPixels(height));
    }
    noteNormalGeometry();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    applyPendingOuterSize();
    noteNormalGeometry();
}

void MainWindow::noteNormalGeometry()
{
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        m_normalFrame = frameGeometry();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A window closed maximised or minimised keeps the place and size it
    // has in the normal state.
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect frame = normal || !m_normalFrame ? frameGeometry() : *m_normalFrame;
    store::writeWindowSettings(setPath(), toTwips(frame.width()), toTwips(frame.height()), toTwips(frame.x()),
                               toTwips(frame.y()), m_state.previewShown);
    event->accept();
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    m_state.dragging = true;
    m_state.dragX = pointToTwips(event->position().x());
    m_state.dragY = pointToTwips(event->position().y());
    event->accept();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_state.dragging)
        return;
    const int x = pointToTwips(event->position().x());
    const int y = pointToTwips(event->position().y());
    moveTo(leftTwips() - m_state.dragX + x, topTwips() - m_state.dragY + y);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_state.dragging = false;
    if (event->button() == Qt::RightButton)
        m_menu->openFromBackground(pointToTwips(event->position().x()), pointToTwips(event->position().y()));
    else if (event->button() == Qt::LeftButton)
        hideMenu();
    event->accept();
}

void MainWindow::hideMenu()
{
    if (m_menu)
        m_menu->hide();
}

void MainWindow::onTabMouseUp(int index, int button)
{
    ZqButton *tab = categoryTabs->at(index);
    if (index >= 1) {
        if (!categoryOrderList->isHidden())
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

int MainWindow::runDialog(QDialog &dialog)
{
    hideMenu();
    if (m_dialogRunner)
        return m_dialogRunner(dialog);
    return dialogs::runDialog(dialog, *this);
}

void MainWindow::setPicturePicker(std::unique_ptr<dialogs::PicturePicker> picker)
{
    m_picker = std::move(picker);
}

void MainWindow::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velmora"), text, QMessageBox::Ok, this);
    runDialog(box);
}

dialogs::PendingSlots &MainWindow::pending()
{
    return m_pending->handover;
}

QString MainWindow::previewText() const
{
    return m_items->previewText();
}

void MainWindow::setPreviewText(const QString &text)
{
    m_items->setPreviewText(text);
}

QImage MainWindow::previewPicture() const
{
    return previewPictureBox->image();
}

QStringList MainWindow::categoryNames() const
{
    QStringList names;
    for (int n = 1; n <= m_state.categoryCount; ++n)
        if (!categoryTabs->at(n)->isHidden())
            names << m_tabs->caption(n);
    return names;
}

void MainWindow::enableTimer(dialogs::PendingTimer timer)
{
    m_pending->enable(timer);
}

void MainWindow::showNotice(const QString &text)
{
    writeErrorBar->setText(text);
    writeErrorBar->setToolTip(text);
    writeErrorBar->show();
    writeErrorBar->raise();
    m_items->apply();
}

void MainWindow::showWriteStatus(const store::WriteStatus &status)
{
    undoLine->noteWrite(status);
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

void MainWindow::updateStatusLine()
{
    QString text, tip;
    const QString backupFailure = m_backups->failure();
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

void MainWindow::scheduleReload()
{
    if (!m_reload->isActive())
        m_reload->start(0);
}

void MainWindow::reloadWhenIdle()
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

void MainWindow::bringForward()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
}

} // namespace mainwin
