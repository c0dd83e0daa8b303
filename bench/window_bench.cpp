// Timings of the main window on a large library (offscreen, null platform):
// the anonymous memory after a start; start-up until category 1 is listed,
// on 10 and 51 MB (with its baseline, a bare window that reads the file and
// lists category 1); a tab click until a category of 5,000 snippets (and
// category 1's few hundred) is listed and its first snippet previewed; the
// backup the window makes before a rewriting command, a category move and a
// snippet deletion with their backups, and the undo of that deletion; one
// keystroke in the search field, until its results are listed (on 100,000
// and 1,000,000 replies); the hotkey with a query typed at once on 10, 51,
// 100 (1,000,000 replies) and 200 MB, with the longest time the window
// could not answer.
#include "backup/backupfolder.h"
#include "librarygen.h"
#include "mainwin/commands.h"
#include "mainwin/editcommands.h"
#include "mainwin/librarybackups.h"
#include "mainwin/mainwindow.h"
#include "mainwin/menulogic.h"
#include "mainwin/searchpanel.h"
#include "mainwin/tabbar.h"
#include "mainwin/undoline.h"
#include "platform/null/nullplatform.h"
#include "platform/platform.h"
#include "store/profilefile.h"
#include "widgets/emptyhintlist.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

QString g_dataDir;
benchgen::LargeLibrary g_library;
// The same library five times as large (about 51 MB), in its own folder.
QString g_hugeDataDir;
benchgen::LargeLibrary g_hugeLibrary;

// Runs the event loop until `done`, for a minute at most; whether it is.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// Gives kj.ini another modification time, so the next start parses it
// again instead of using what this process loaded before.
bool touchLibrary(const benchgen::LargeLibrary &library, int round)
{
    QFile file(library.kjPath);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(round), QFileDevice::FileModificationTime);
}

// From a new window until category 1 of `library` is listed and painted.
// Closing the window is not timed: that is no part of a start, and closing
// its file watcher waits for the kernel (often some 20 ms).
void startUp(benchmark::State &state, const QString &dataDir, const benchgen::LargeLibrary &library)
{
    platform::Platform platform = platform::createPlatform();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!touchLibrary(library, ++round)) {
            state.SkipWithError("cannot touch kj.ini");
            break;
        }
        state.ResumeTiming();
        auto window = std::make_unique<mainwin::MainWindow>(dataDir, platform);
        window->load();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const auto *list = window->findChild<EmptyHintList *>(QStringLiteral("itemList"));
        const bool listed = list->count() == library.categorySizes.value(0);
        window->hide();
        window.reset();
        state.ResumeTiming();
        if (!listed) {
            state.SkipWithError("category 1 not listed");
            break;
        }
    }
    state.counters["MB"] = double(library.kjBytes) / 1e6;
}

// The process's anonymous resident memory in bytes (RssAnon), or -1.
qint64 anonymousMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// What kj.ini takes loaded whole: its bytes and an index entry per line.
// Counted through a small buffer, so that the count itself leaves nothing
// in the process's memory for the next round to measure.
qint64 wholeDocumentBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    char buffer[64 * 1024];
    char last = '\n';
    bool crBefore = false;
    for (qint64 n; (n = file.read(buffer, sizeof buffer)) > 0;) {
        for (qint64 i = 0; i < n; ++i) {
            const char c = buffer[i];
            // A line ends at CR, at LF, or at the LF of CR LF once.
            if (c == '\r' || (c == '\n' && !crBefore))
                ++lines;
            crBefore = c == '\r';
        }
        last = buffer[n - 1];
    }
    if (last != '\n' && last != '\r')
        ++lines; // the last line has no terminator
    return file.size() + lines * qint64(sizeof(store::ProfileDocument::Line));
}

// Records the anonymous memory as the counter anon_MB and returns it; -1,
// the benchmark skipped, when it can't be told.
qint64 countAnonymousMemory(benchmark::State &state)
{
    const qint64 anonymous = anonymousMemory();
    if (anonymous < 0)
        state.SkipWithError("no /proc/self/status");
    else
        state.counters["anon_MB"] = double(anonymous) / 1e6;
    return anonymous;
}

// The anonymous memory of this process once a window has started on the
// 10 MB library and listed category 1: the library as kept in memory, the
// window, and Qt. Runs first, while nothing of the library is loaded. Beside
// it: the process before the window (Qt and the generator), and what
// kj.ini would take loaded whole (its bytes and line index), which the
// window no longer keeps: it holds only the section it lists.
void memoryAfterStart(benchmark::State &state)
{
    platform::Platform platform = platform::createPlatform();
    for (auto _ : state) {
        state.PauseTiming();
        state.counters["anon_before_window_MB"] = double(anonymousMemory()) / 1e6;
        state.ResumeTiming();
        auto window = std::make_unique<mainwin::MainWindow>(g_dataDir, platform);
        window->load();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const qint64 anonymous = countAnonymousMemory(state);
        if (anonymous < 0)
            break;
        state.counters["anon_per_file_MB"] = double(anonymous) / double(g_library.kjBytes);
        state.counters["kj_whole_MB"] = double(wholeDocumentBytes(g_library.kjPath)) / 1e6;
        window.reset();
        state.ResumeTiming();
    }
}

// The anonymous memory once a search has begun in a window started on the
// 10 MB library: what the previous figure holds plus the search index. Run
// it on its own (--benchmark_filter): memory freed by earlier benchmarks
// would be counted otherwise.
void memoryAfterSearchBegins(benchmark::State &state)
{
    platform::Platform platform = platform::createPlatform();
    for (auto _ : state) {
        auto window = std::make_unique<mainwin::MainWindow>(g_dataDir, platform);
        window->load();
        QCoreApplication::processEvents();
        window->search().prepare();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (countAnonymousMemory(state) < 0)
            break;
        window.reset();
        state.ResumeTiming();
    }
}

// The values of section [1] of kj.ini's bytes, decoded from GBK, quotes
// taken off: what a bare program would list.
QStringList categoryOne(const QByteArray &bytes)
{
    QStringList values;
    QStringDecoder gbk("GBK");
    qsizetype at = bytes.startsWith("[1]\r\n") ? 0 : bytes.indexOf("\r\n[1]\r\n") + 2;
    if (at < 0)
        return values;
    at += 5;
    while (at < bytes.size() && bytes.at(at) != '[') {
        qsizetype end = bytes.indexOf("\r\n", at);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line(bytes.constData() + at, end - at);
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) {
            QByteArrayView value = line.sliced(eq + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.sliced(1, value.size() - 2);
            values.append(gbk.decode(value));
        }
        at = end + 2;
    }
    return values;
}

// The baseline of startUp: a bare Qt window that reads both files and lists
// category 1 in a QListWidget.
void bareWindowStartUp(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(265, 508);
        auto *list = new QListWidget(window.get());
        list->setGeometry(0, 60, 265, 448);
        QFile library(g_library.kjPath), settings(g_library.setPath);
        if (!library.open(QIODevice::ReadOnly) || !settings.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the library");
            break;
        }
        benchmark::DoNotOptimize(settings.readAll());
        list->addItems(categoryOne(library.readAll()));
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const bool listed = list->count() == g_library.categorySizes.value(0);
        window->hide();
        window.reset();
        state.ResumeTiming();
        if (!listed) {
            state.SkipWithError("category 1 not listed");
            break;
        }
    }
}

// A click on tab `category` until its list is painted and its first
// snippet previewed; between rounds, untimed, another tab is clicked.
void switchTab(benchmark::State &state, int category)
{
    platform::Platform platform = platform::createPlatform();
    mainwin::MainWindow window(g_dataDir, platform);
    window.load();
    QCoreApplication::processEvents();
    const int other = category == 1 ? 2 : 1;
    const int size = g_library.categorySizes.value(category - 1);
    const auto *list = window.findChild<EmptyHintList *>(QStringLiteral("itemList"));
    for (auto _ : state) {
        window.showCategory(category);
        QCoreApplication::processEvents();
        if (list->count() != size || list->currentRow() != 0) {
            state.SkipWithError("category not listed");
            break;
        }
        state.PauseTiming();
        window.showCategory(other);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["snippets"] = size;
}

// The query's last letter typed into the search field (its letters before
// typed untimed), until the results are listed over the item list.
void searchKeystroke(benchmark::State &state, const QString &query, const QString &dataDir = g_dataDir)
{
    platform::Platform platform = platform::createPlatform();
    mainwin::MainWindow window(dataDir, platform);
    window.load();
    window.search().prepare(); // as the window does when typing begins
    QCoreApplication::processEvents();
    // Until the index is built (on another thread, where it is).
    auto *typed = window.findChild<QLineEdit *>(QStringLiteral("searchField"));
    const auto *shown = window.findChild<QListWidget *>(QStringLiteral("searchResults"));
    typed->setText(query);
    if (!waitFor([shown] { return shown->count() > 0; })) {
        state.SkipWithError("no results listed");
        return;
    }
    typed->clear();
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("searchField"));
    const auto *results = window.findChild<QListWidget *>(QStringLiteral("searchResults"));
    const QString before = query.chopped(1);
    int listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field->setText(before);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        field->setText(query);
        QCoreApplication::processEvents();
        listed = results->count();
        if (results->isHidden() || listed == 0) {
            state.SkipWithError("no results listed");
            break;
        }
    }
    state.counters["listed"] = listed;
}

// A generated library `scale` times the size of the 10 MB one, written on
// first use and kept for the rest of the run.
struct ScaledLibrary {
    std::unique_ptr<QTemporaryDir> dir;
    benchgen::LargeLibrary library;
};
const ScaledLibrary &scaledLibrary(int scale)
{
    static std::map<int, ScaledLibrary> libraries;
    ScaledLibrary &scaled = libraries[scale];
    if (!scaled.dir) {
        scaled.dir = std::make_unique<QTemporaryDir>();
        scaled.library = benchgen::writeLargeLibrary(scaled.dir->path(), scale);
    }
    return scaled;
}

// Notes how long the event loop is kept from a timer due every
// millisecond: the longest time the window could not answer.
class StallWatch
{
public:
    StallWatch()
    {
        m_ticks.setInterval(1);
        m_ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longestNs = 0;
        m_clock.start();
        m_last = 0;
        m_ticks.start();
    }
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_last);
        m_last = now;
    }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    double elapsedMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }

private:
    QTimer m_ticks;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestNs = 0;
};

// The hotkey pressed on a window just started on the library, a query
// typed into the search field at once, until its results are listed: the
// time until then, and the longest the event loop was kept from running
// meanwhile (the hotkey's handler, building the index, searching).
void hotkeyStall(benchmark::State &state, int scale)
{
    const ScaledLibrary &scaled = scaledLibrary(scale);
    platform::Platform platform = platform::createPlatform();
    auto *hotkey = static_cast<platform::NullGlobalHotkey *>(platform.hotkey.get());
    double longest = 0, listedAfter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<mainwin::MainWindow>(scaled.dir->path(), platform);
        window->load();
        QCoreApplication::processEvents();
        auto *field = window->findChild<QLineEdit *>(QStringLiteral("searchField"));
        const auto *results = window->findChild<QListWidget *>(QStringLiteral("searchResults"));
        StallWatch watch;
        state.ResumeTiming();
        watch.start();
        hotkey->press();
        field->setText(QStringLiteral("tkzyhf"));
        watch.tick();
        waitFor([results] { return results->count() > 0; });
        watch.tick();
        state.PauseTiming();
        longest = std::max(longest, watch.longestMs());
        listedAfter = watch.elapsedMs();
        const bool listed = results->count() > 0;
        window->search().close();
        window.reset();
        state.ResumeTiming();
        if (!listed) {
            state.SkipWithError("no results listed");
            break;
        }
    }
    state.counters["stall_ms"] = longest;
    state.counters["listed_ms"] = listedAfter;
    state.counters["MB"] = double(scaled.library.kjBytes) / 1e6;
    state.counters["snippets"] = scaled.library.snippetCount;
}

// The backup before a category move, an import or a restore: both files
// read, written into a new backup folder, the backups thinned.
void backupBeforeRewrite(benchmark::State &state)
{
    platform::Platform platform = platform::createPlatform();
    mainwin::MainWindow window(g_dataDir, platform);
    window.load();
    for (auto _ : state) {
        if (!window.backups().beforeRewrite()) {
            state.SkipWithError(qPrintable(window.backups().failure()));
            break;
        }
    }
    state.counters["backups_kept"] = static_cast<double>(backup::listBackups(g_dataDir).size());
}

// "右移 →" on tab 1, then "左移 ←" on tab 2: the backup and both files
// rewritten each time.
void categoryMoveWithBackup(benchmark::State &state)
{
    platform::Platform platform = platform::createPlatform();
    mainwin::MainWindow window(g_dataDir, platform);
    window.load();
    const QString first = window.tabs().caption(1);
    bool right = true;
    for (auto _ : state) {
        window.state().menuTab = right ? 1 : 2;
        window.commands().choose(right ? mainwin::MenuItem::MoveCategoryRight : mainwin::MenuItem::MoveCategoryLeft);
        if (window.tabs().caption(right ? 2 : 1) != first) {
            state.SkipWithError("category not moved");
            break;
        }
        right = !right;
    }
}

// Deleting the first snippet of the big category (the backup of both files
// kept for undo, then the write), or undoing that deletion; the other step
// is not timed.
void snippetDeletion(benchmark::State &state, bool timeUndo)
{
    platform::Platform platform = platform::createPlatform();
    mainwin::MainWindow window(g_dataDir, platform);
    window.load();
    window.showCategory(g_library.bigCategory);
    auto *list = window.findChild<EmptyHintList *>(QStringLiteral("itemList"));
    for (auto _ : state) {
        if (timeUndo)
            state.PauseTiming();
        list->setCurrentRow(0);
        window.edits().apply(mainwin::SnippetDeletion{});
        if (!window.undoLine().offered()) {
            state.SkipWithError("deletion not offered for undo");
            break;
        }
        if (timeUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        window.undoLine().undo();
        QCoreApplication::processEvents();
        if (list->count() != g_library.bigCategorySize) {
            state.SkipWithError("deletion not undone");
            break;
        }
        if (!timeUndo)
            state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_PLATFORM", "null");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir temp;
    g_dataDir = temp.path();
    g_library = benchgen::writeLargeLibrary(g_dataDir);
    QTemporaryDir hugeTemp;
    g_hugeDataDir = hugeTemp.path();
    g_hugeLibrary = benchgen::writeLargeLibrary(g_hugeDataDir, 5);
    if (g_library.kjPath.isEmpty() || g_hugeLibrary.kjPath.isEmpty()) {
        std::fprintf(stderr, "cannot write the generated library\n");
        return 1;
    }
    std::printf("library: %d categories, %d snippets, %lld bytes; category %d holds %d\n", g_library.categoryCount,
                g_library.snippetCount, static_cast<long long>(g_library.kjBytes), g_library.bigCategory,
                g_library.bigCategorySize);
    benchmark::RegisterBenchmark("Window/AnonymousMemoryAfterStart", memoryAfterStart)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("Window/AnonymousMemoryAfterSearchBegins", memoryAfterSearchBegins)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("Window/StartUpUntilCategory1Listed",
                                 [](benchmark::State &state) { startUp(state, g_dataDir, g_library); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/StartUpUntilCategory1Listed51MB",
                                 [](benchmark::State &state) { startUp(state, g_hugeDataDir, g_hugeLibrary); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/BareWindowStartUpBaseline", bareWindowStartUp)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/TabClickUntil5000Listed",
                                 [](benchmark::State &state) { switchTab(state, g_library.bigCategory); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/TabClickUntilCategory1Listed",
                                 [](benchmark::State &state) { switchTab(state, 1); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/BackupBeforeRewrite", backupBeforeRewrite)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/CategoryMoveWithBackup", categoryMoveWithBackup)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/SnippetDeletionWithBackup",
                                 [](benchmark::State &state) { snippetDeletion(state, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/UndoSnippetDeletion",
                                 [](benchmark::State &state) { snippetDeletion(state, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const char *query : {"f", "fh", "fhsj", "tuik"}) {
        const QString text = QString::fromLatin1(query);
        benchmark::RegisterBenchmark(("Window/SearchKeystroke/" + text.toStdString()).c_str(),
                                     [text](benchmark::State &state) { searchKeystroke(state, text); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const int scale : {1, 5, 10, 20}) {
        benchmark::RegisterBenchmark(("Window/HotkeyStall/" + std::to_string(scale * 10) + "MB").c_str(),
                                     [scale](benchmark::State &state) { hotkeyStall(state, scale); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    for (const char *query : {"t", "tk", "tkz", "tkzy", "tkzyh", "tkzyhf", "fhsj"}) {
        const QString text = QString::fromLatin1(query);
        benchmark::RegisterBenchmark(
            ("Window/SearchKeystroke1M/" + text.toStdString()).c_str(),
            [text](benchmark::State &state) { searchKeystroke(state, text, scaledLibrary(10).dir->path()); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
