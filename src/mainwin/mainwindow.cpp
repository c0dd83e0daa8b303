#include "mainwin/mainwindow.h"

#include "dialogs/picturepicker.h"
#include "dialogs/rundialog.h"
#include "mainwin/commandmenu.h"
#include "mainwin/commands.h"
#include "mainwin/desktopaccess.h"
#include "mainwin/disksync.h"
#include "mainwin/editcommands.h"
#include "mainwin/filewatch.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/librarybackups.h"
#include "mainwin/librarycommands.h"
#include "mainwin/reorder.h"
#include "mainwin/searchpanel.h"
#include "mainwin/sendhandlers.h"
#include "mainwin/statusline.h"
#include "mainwin/tabbar.h"
#include "mainwin/teamlibrarylink.h"
#include "mainwin/teamtabs.h"
#include "mainwin/undoline.h"
#include "mainwin/windowdrag.h"
#include "store/datadir.h"
#include "store/filecommit.h"
#include "store/library.h"
#include "store/profiletransaction.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

namespace mainwin {
namespace {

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
    setWindowTitle(kWindowTitle);
    setFont(ui::chineseFont(9));
    // The window is never activated, and Qt shows tool tips only in the
    // active window unless told otherwise.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_files = new store::Library(m_dataDir, this);
    m_backups = new LibraryBackups(m_dataDir, this);
    // The parts create their widgets in stacking order, bottom first.
    m_tabs = std::make_unique<TabBar>(*this);
    m_teamTabs = std::make_unique<TeamTabs>(*this);
    m_items = std::make_unique<ItemView>(*this);
    m_reorder = std::make_unique<ReorderMode>(*this);
    m_search = new SearchPanel(*this);
    m_status = std::make_unique<StatusLine>(*this);
    m_undoLine = new UndoLine(*m_backups, this);
    m_undoLine->setObjectName(QStringLiteral("undoLine"));
    m_menu = std::make_unique<CommandMenu>(*this);
    m_send = new SendHandlers(*this);
    m_edits = new EditCommands(*this);
    m_commands = std::make_unique<MenuCommands>(*this);
    m_picker = std::make_unique<dialogs::FileDialogPicturePicker>();
    m_disk = std::make_unique<DiskSync>(*this);
    m_drag = std::make_unique<WindowDrag>(*this);
    m_library = std::make_unique<LibraryCommands>(*this);
    connect(m_items.get(), &ItemView::legacyImportRequested, this, [this] { m_library->importLibrary(); });
    m_desktop = new DesktopAccess(*this);
    m_team = new TeamLibraryLink(*this);
    connect(m_team, &TeamLibraryLink::copyChanged, this,
            [this] { m_teamTabs->load(m_team->copyInUse(), m_team->sourceName()); });
    m_reload = new QTimer(this);
    m_reload->setSingleShot(true);
    connect(m_reload, &QTimer::timeout, this, &MainWindow::reloadWhenIdle);
    m_watch = new DataFileWatcher({kjPath(), setPath()}, this);
    connect(m_watch, &DataFileWatcher::changed, this, &MainWindow::scheduleReload);
    connect(m_files, &store::Library::written, this, [this](const store::WriteStatus &status) {
        m_undoLine->noteWrite(status);
        m_status->noteWrite(status);
    });
    connect(m_backups, &LibraryBackups::failureChanged, this, &MainWindow::updateStatusLine);
    connect(m_undoLine, &UndoLine::shownChanged, this, [this] { m_items->placeUndoLine(); });
    connect(m_undoLine, &UndoLine::restored, this, [this] { m_disk->reload(); });
    // The day's first write of the library is preceded by a backup.
    connect(m_files, &store::Library::aboutToWrite, m_backups, &LibraryBackups::beforeWrite, Qt::DirectConnection);
}

MainWindow::~MainWindow()
{
    // The library's signals reach nothing here any more.
    m_files->disconnect(this);
    m_files->disconnect(m_backups);
    // The platform outlives the window; its hotkey must reach nothing here.
    m_platform.hotkey->setHandler({});
    m_platform.hotkey->setSettledHandler({});
    m_platform.hotkey->release();
    // The helpers that watch the controls go before the controls do: the
    // event filters on the list and preview viewports, and the queued
    // edit commands. The child widgets are destroyed after this body and
    // after the parts below (tabs, item view, reorder mode), so signals they
    // raise while going must reach nothing.
    delete m_watch;
    m_watch = nullptr;
    delete m_send;
    m_send = nullptr;
    delete m_edits;
    m_edits = nullptr;
    // Typing ends with the window, the focus going back; the search's
    // filter on its field must not see the focus leave as the window goes.
    m_search->endTyping();
    delete m_search;
    m_search = nullptr;
    for (QObject *child : findChildren<QObject *>())
        child->blockSignals(true);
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

TwipsRect MainWindow::availableArea() const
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
    // A change of both files cut short by a crash is finished or rolled
    // back before anything reads them.
    store::recoverInterruptedCommit(dataDir());
    // The start-up sequence, in order.
    m_state.categoryLimit = store::kCategoryLimit;
    m_state.currentCategory = 1;
    // A `sun` that is no count shows the categories whose names are there.
    m_state.categoryCount = store::readCategoryCountChecked(setPath()).count;
    const QStringList names = store::readCategoryNames(setPath(), m_state.categoryCount);
    for (const QString &name : names)
        m_tabs->addTab(name);
    const store::WindowSettings settings = store::readWindowSettings(setPath());
    m_tabs->fillWindow(settings.showPreview);

    // The stored size and place, fitted to the screen.
    const TwipsRect place = placeWindow({settings.width, settings.height, settings.left, settings.top}, screenWidth(),
                                        screenHeight(), availableArea());
    setOuterSize(place.width, place.height);
    m_pendingOuter = QSize(toPixels(place.width), toPixels(place.height));
    QTimer::singleShot(2000, this, [this] { m_pendingOuter.reset(); });
    moveTo(place.left, place.top);

    m_platform.window->makeTopmostNoActivate(this);
    show();

    m_items->setUpList();
    m_reorder->setUpList();
    updateStatusLine();
    m_desktop->start();
    // What this desktop doesn't let the window do, said once (after the
    // hotkey's grab, which updates the line).
    const QString limits = platform::desktopLimitations(m_platform);
    if (!limits.isEmpty())
        showNotice(limits);
    m_team->start();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyPendingOuterSize();
    hideMenu();
    if (isMinimized())
        return;
    m_search->placeField();
    m_tabs->layoutTabs();
    m_items->layoutListAndPreview();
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
                               toTwips(frame.y()), m_items->previewShown());
    event->accept();
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    m_drag->begin(event->globalPosition());
    event->accept();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    m_drag->follow(event->globalPosition());
}

void MainWindow::wheelEvent(QWheelEvent *event)
{
    // Over the tabs (a tab passes its wheel turns on to the window).
    if (m_tabs->wheel(event->position().toPoint(), event->angleDelta().y()))
        event->accept();
    else
        QWidget::wheelEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag->end();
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
    QMessageBox box(QMessageBox::NoIcon, kWindowTitle, text, QMessageBox::Ok, this);
    runDialog(box);
}

QStringList MainWindow::categoryNames() const
{
    return m_tabs->shownCaptions();
}

int MainWindow::replyCount(int number) const
{
    return int(store::loadCategoryEntries(kjPath(), number).lines.size());
}

void MainWindow::showNotice(const QString &text)
{
    m_status->showNotice(text);
}

void MainWindow::updateStatusLine()
{
    m_status->update();
}

void MainWindow::scheduleReload()
{
    if (!m_reload->isActive())
        m_reload->start(0);
}

void MainWindow::reloadWhenIdle()
{
    // A queued command works on the list's selection as it is, and a dialog
    // may be about to return one: the reload waits for them.
    if (m_edits->busy() || QApplication::activeModalWidget()) {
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
