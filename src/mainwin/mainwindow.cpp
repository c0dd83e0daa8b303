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
#include "mainwin/listmouse.h"
#include "mainwin/message.h"
#include "mainwin/placement.h"
#include "mainwin/reorder.h"
#include "mainwin/searchpanel.h"
#include "mainwin/snippetsender.h"
#include "mainwin/statusline.h"
#include "mainwin/tabbar.h"
#include "mainwin/teamlibrarylink.h"
#include "mainwin/teamtabs.h"
#include "mainwin/trayicon.h"
#include "mainwin/undoline.h"
#include "mainwin/usagecounts.h"
#include "mainwin/windowdrag.h"
#include "store/datadir.h"
#include "store/filecommit.h"
#include "store/library.h"
#include "store/profiletransaction.h"
#include "store/sendsettings.h"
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
    createParts();
    connectParts();
}

void MainWindow::createParts()
{
    m_files = new store::Library(m_dataDir, this);
    m_backups = new LibraryBackups(m_dataDir, this);
    const auto reorderMode = [this] { return m_reorder ? m_reorder->mode() : ReorderMode::Mode::Off; };
    const auto showCategoryFn = [this](int i) { showCategory(i); };
    // The parts create their widgets in stacking order, bottom first.
    m_teamTabs = std::make_unique<TeamTabs>(*this);
    m_tabs = std::make_unique<TabBar>(*this, m_state, *m_teamTabs, [this] { return m_items->roomUnderTabs(); });
    m_items = std::make_unique<ItemView>(*this, m_state, *m_files, *m_teamTabs, reorderMode);
    m_reorder =
        std::make_unique<ReorderMode>(*this, m_state, *m_files, *m_backups, *m_tabs, *m_items, *this, showCategoryFn);
    m_sender = new SnippetSender(
        *m_items, m_platform, *this, *m_files, [this] { return selectedPlace(); }, this);
    m_usage = new UsageCounts(*m_files, &QDateTime::currentDateTime, this);
    m_search = new SearchPanel(*this, m_state, *m_files, *m_items, *m_teamTabs, *m_sender, m_platform, showCategoryFn,
                               [this](int t) { showTeamCategory(t); });
    m_status = std::make_unique<StatusLine>(*this);
    m_undoLine = new UndoLine(*m_backups, this);
    m_undoLine->setObjectName(QStringLiteral("undoLine"));
    m_menu = std::make_unique<CommandMenu>(*this, m_state, *m_tabs, *m_items, *m_reorder, *m_teamTabs);
    m_drag = std::make_unique<WindowDrag>(*this);
    m_listMouse = new ListMouse(*m_items, *m_sender, *m_drag, *m_platform.shell, *m_files, reorderMode, this);
    m_disk = new DiskSync(m_state, *m_files, *m_tabs, *m_items, *m_reorder, *m_teamTabs,
                          [this](int t) { showTeamCategory(t); });
    m_disk->setParent(this);
    m_edits =
        new EditCommands(m_state, *m_files, *m_tabs, *m_items, *m_reorder, *m_undoLine, *m_disk, showCategoryFn, this);
    m_commands = std::make_unique<MenuCommands>(*this);
    m_picker = std::make_unique<dialogs::FileDialogPicturePicker>();
    m_library = std::make_unique<LibraryCommands>(*this, *m_files, *m_backups, *m_disk, *m_platform.window);
    m_desktop = new DesktopAccess(*this, *this, *m_files, m_platform, *m_search);
    m_team = new TeamLibraryLink(*this, *this, *m_files, *m_platform.window, [this] {
        // A received copy waits for dialogs, edit commands and reorder modes.
        return !QApplication::activeModalWidget() && !m_edits->busy() && m_reorder->mode() == ReorderMode::Mode::Off;
    });
    m_team->setParent(this);
    m_reload = new QTimer(this);
    m_reload->setSingleShot(true);
    m_watch = new DataFileWatcher({kjPath(), setPath()}, this);
}

void MainWindow::connectParts()
{
    // The tabs.
    connect(m_tabs.get(), &TabBar::laidOut, this, [this](int tabsBottom) {
        m_reorder->setListTop(tabsBottom + 20);
        m_items->setTabsBottom(tabsBottom);
    });
    connect(m_tabs.get(), &TabBar::clicked, this, [this](int i) {
        // Choosing a category ends a search: the list shows that category again.
        m_search->close();
        showCategory(i);
    });
    connect(m_tabs.get(), &TabBar::released, this, &MainWindow::onTabReleased);
    connect(m_tabs.get(), &TabBar::frequentClicked, this, [this] {
        // The most used replies, listed over the list as search results are.
        if (m_reorder->mode() != ReorderMode::Mode::Off)
            return;
        hideMenu();
        const QList<search::Hit> replies = m_usage->mostUsed(UsageCounts::kFrequentLimit);
        m_search->listReplies(replies);
        if (replies.isEmpty())
            showNotice(QStringLiteral("还没有发送过的回复：发送过的回复会按次数列在“常用”里"));
    });
    connect(m_teamTabs.get(), &TeamTabs::clicked, this, [this](int t) {
        m_search->close();
        showTeamCategory(t);
    });
    connect(m_teamTabs.get(), &TeamTabs::rightClicked, this, [this](int t) {
        // Its category shown, and the menu under the tab with what it offers
        // there, or none when that is nothing.
        if (t < 1 || t > m_teamTabs->count() || m_reorder->mode() != ReorderMode::Mode::Off)
            return;
        m_search->close();
        showTeamCategory(t);
        m_menu->openFromTeamTab(m_teamTabs->menuAnchor(t));
    });
    connect(m_teamTabs.get(), &TeamTabs::loaded, this, [this](int wasShown) {
        m_tabs->layoutTabs();
        m_search->setTeamFolder(m_teamTabs->folder());
        // The category shown stays shown, from the new copy, while it has one.
        if (wasShown == 0)
            return;
        if (wasShown <= m_teamTabs->count())
            showTeamCategory(wasShown);
        else if (m_state.categoryCount >= 1)
            showCategory(m_state.currentCategory);
        else
            m_items->clearList();
    });

    // The list and the preview, and what lies over them.
    connect(m_items.get(), &ItemView::areasChanged, this, &MainWindow::placeParts);
    connect(m_items.get(), &ItemView::previewRoomChanged, m_tabs.get(), &TabBar::layoutTabs);
    connect(m_items.get(), &ItemView::previewClicked, this, &MainWindow::hideMenu);
    connect(m_items.get(), &ItemView::legacyImportRequested, this, [this] {
        hideMenu();
        m_library->importLibrary();
    });
    connect(m_listMouse, &ListMouse::pressed, m_search, &SearchPanel::endTyping);
    connect(m_listMouse, &ListMouse::menuRequested, m_menu.get(), &CommandMenu::openFromList);
    connect(m_listMouse, &ListMouse::menuDismissed, this, &MainWindow::hideMenu);
    connect(m_listMouse, &ListMouse::pressed, m_sender, &SnippetSender::cancelAsking);
    connect(m_sender, &SnippetSender::unavailable, this, &MainWindow::showNotice);
    connect(m_sender, &SnippetSender::notice, this, &MainWindow::showNotice);
    connect(m_sender, &SnippetSender::sent, m_usage, &UsageCounts::count);
    connect(m_usage, &UsageCounts::failed, this, &MainWindow::showNotice);
    connect(m_reorder.get(), &ReorderMode::beginning, m_search, &SearchPanel::close);
    connect(m_search, &SearchPanel::typingBegins, this, [this] {
        if (m_reorder->mode() != ReorderMode::Mode::Off)
            m_reorder->leave();
        hideMenu();
    });
    connect(m_reorder.get(), &ReorderMode::listReleased, this, &MainWindow::hideMenu);
    connect(m_reorder.get(), &ReorderMode::deletionConfirmed, this, [this](bool category) {
        m_edits->queue(category ? EditCommand(CategoryDeletion{}) : EditCommand(SnippetDeletion{}));
    });
    connect(m_status.get(), &StatusLine::shownChanged, this, &MainWindow::placeParts);
    connect(m_status.get(), &StatusLine::conversionRequested, this, [this] { m_library->convertToGbk(); });
    connect(m_undoLine, &UndoLine::shownChanged, this, &MainWindow::placeUndoLine);
    connect(m_undoLine, &UndoLine::restored, m_disk, &DiskSync::reload);
    connect(m_menu.get(), &CommandMenu::chosen, this, [this](MenuItem item) { m_commands->choose(item); });

    // The files, their backups and the team library.
    connect(m_disk, &DiskSync::reloaded, this, &MainWindow::updateStatusLine);
    connect(m_backups, &LibraryBackups::failureChanged, this, &MainWindow::updateStatusLine);
    connect(m_files, &store::Library::written, this, &MainWindow::noteWrite);
    // The day's first write of the library is preceded by a backup.
    connect(m_files, &store::Library::aboutToWrite, m_backups, &LibraryBackups::beforeWrite, Qt::DirectConnection);
    connect(m_reload, &QTimer::timeout, this, &MainWindow::reloadWhenIdle);
    connect(m_watch, &DataFileWatcher::changed, this, &MainWindow::scheduleReload);
    connect(m_team, &TeamLibraryLink::copyChanged, this,
            [this] { m_teamTabs->load(m_team->copyInUse(), m_team->sourceName()); });
    connect(m_team, &TeamLibraryLink::failureChanged, this, &MainWindow::updateStatusLine);

    // The hotkey and the tray.
    connect(m_desktop, &DesktopAccess::problemChanged, this, &MainWindow::updateStatusLine);
    connect(m_desktop, &DesktopAccess::notice, this, &MainWindow::showNotice);
    connect(m_edits, &EditCommands::notice, this, &MainWindow::showNotice);
    connect(m_desktop, &DesktopAccess::sendSettingsChanged, this, &MainWindow::applySendSettings);
    connect(&m_desktop->tray(), &TrayIcon::guideRequested, this, [this] { m_commands->choose(MenuItem::UserGuide); });
}

void MainWindow::noteWrite(const store::WriteStatus &status)
{
    m_undoLine->noteWrite(status);
    if (!m_status->noteWrite(status))
        return;
    // The command that wrote may have shown its change already; the window
    // goes back to what the files hold once it is done.
    if (!status.ok)
        scheduleReload();
    updateStatusLine();
}

void MainWindow::showCategory(int i)
{
    if (i == 0)
        return;
    const ReorderMode::Mode mode = m_reorder->mode();
    if (mode == ReorderMode::Mode::Snippets)
        return;
    m_tabs->select(i);
    if (mode == ReorderMode::Mode::Categories) {
        m_reorder->selectCategoryRow(i - 1);
        return;
    }
    setWindowTitle(kWindowTitle);
    // The rows are replaced at once (not emptied first, which would lay the
    // list out twice); selecting the first previews it, and an empty
    // category leaves an empty preview.
    if (m_items->fillList(i) == 0)
        m_items->setPreviewText(QString());
    hideMenu();
    m_items->showPreview();
}

void MainWindow::showTeamCategory(int t)
{
    if (t < 1 || t > m_teamTabs->count() || m_reorder->mode() != ReorderMode::Mode::Off)
        return;
    m_teamTabs->select(t);
    m_tabs->markSelected(0);
    m_items->clearList();
    m_items->setPreviewText(QString());
    m_items->fillListFrom(m_teamTabs->snippetFile(), t);
    hideMenu();
    m_items->showPreview();
}

send::ReplyOrigin MainWindow::selectedPlace() const
{
    send::ReplyOrigin place;
    if (m_teamTabs->shownCategory() > 0 || m_items->currentRow() < 0)
        return place;
    place.categoryNumber = m_state.currentCategory;
    if (place.categoryNumber >= 1 && place.categoryNumber <= m_state.categoryCount)
        place.category = m_tabs->caption(place.categoryNumber);
    place.item = m_items->currentRow() + 1;
    return place;
}

void MainWindow::applySendSettings()
{
    const store::SendSettings settings = store::readSendSettings(setPath());
    m_sender->setPasteKeys(settings.pasteKeys ? send::PasteKeyTable::fromText(*settings.pasteKeys)
                                              : send::PasteKeyTable::defaults());
    m_tabs->setFrequentTabShown(settings.frequentTab);
}

void MainWindow::onTabReleased(int i, int button)
{
    if (i >= 1) {
        if (m_reorder->mode() == ReorderMode::Mode::Categories)
            return;
        if (button == 2) {
            // A right click makes the tab current and opens the menu under it.
            m_state.menuTab = i;
            m_search->close();
            showCategory(i);
            m_menu->openFromTab(i);
        }
    } else {
        // Any click on the Help tab opens the general menu.
        m_menu->openFromHelpTab();
    }
    m_tabs->dropPressedLook(i);
}

void MainWindow::fillWindow(bool previewShown)
{
    // The preview's room is kept under the tabs from the first layout on.
    m_items->startWithPreview(previewShown);
    m_tabs->layoutTabs();
    m_items->clearList();
    setWindowTitle(kWindowTitle);
    if (m_state.categoryCount == 0) {
        m_items->setPreviewText(QString());
        m_items->showPreview();
        return;
    }
    m_items->fillList(1);
    m_tabs->markSelected(1);
    m_items->setPreviewText(m_items->storedSnippet(1, 0));
    m_items->showPreview();
}

void MainWindow::placeParts()
{
    const int bar = m_status->shownHeight();
    m_items->place(bar);
    m_reorder->placeList(bar);
    m_search->placeResults(m_items->listArea(), bar);
    m_status->placeOver(m_items->listArea());
    placeUndoLine();
}

void MainWindow::placeUndoLine()
{
    // Over the foot of the list that is shown, inside its frame and left of
    // its scroll bar. Nothing moves when the line comes or goes, so a click
    // aimed at an entry lands on that entry.
    if (m_undoLine->isHidden())
        return;
    const QRect area = m_reorder->mode() == ReorderMode::Mode::Categories ? m_reorder->listViewportArea()
                                                                          : m_items->listViewportArea();
    const int height = qMin(m_undoLine->height(), area.height());
    m_undoLine->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    m_undoLine->raise();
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
    delete m_listMouse;
    m_listMouse = nullptr;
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
    return outerWidthOf(*this);
}

int MainWindow::outerHeight() const
{
    return outerHeightOf(*this);
}

int MainWindow::clientWidth() const
{
    return clientWidthOf(*this);
}

int MainWindow::clientHeight() const
{
    return clientHeightOf(*this);
}

int MainWindow::leftTwips() const
{
    return leftOf(*this);
}

int MainWindow::topTwips() const
{
    return topOf(*this);
}

int MainWindow::screenWidth() const
{
    return mainwin::screenWidth();
}

int MainWindow::screenHeight() const
{
    return mainwin::screenHeight();
}

TwipsRect MainWindow::availableArea() const
{
    return mainwin::availableArea();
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
    moveWindowTo(*this, left, top);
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
    applySendSettings();
    fillWindow(settings.showPreview);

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
    // A resize ends a reorder mode.
    m_reorder->setListLeft(m_items->listArea().left);
    m_reorder->cancel();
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
    mainwin::showMessage(*this, text);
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
    StatusFacts facts;
    facts.backupFailure = m_backups->failure();
    facts.problems = m_disk->problems();
    facts.teamFailure = m_team->failureText();
    facts.hotkeyProblem = m_desktop->problem();
    facts.unmarkedUtf8 = !m_disk->unmarkedUtf8Files().isEmpty();
    m_status->update(facts);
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
    mainwin::bringForward(*this);
}

} // namespace mainwin
