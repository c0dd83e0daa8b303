// Timings of the main window on a large library (offscreen, null platform):
// start-up until category 1 is listed, and a tab click until a category of
// 5,000 snippets is listed and its first snippet previewed; the backup the
// window makes before a rewriting command, a category move and a snippet
// deletion with their backups, and the undo of that deletion.
#include "backup/backupfolder.h"
#include "librarygen.h"
#include "mainwin/commands.h"
#include "mainwin/librarybackups.h"
#include "mainwin/mainwindow.h"
#include "mainwin/menulogic.h"
#include "mainwin/pendingcommands.h"
#include "mainwin/tabbar.h"
#include "mainwin/undoline.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString g_dataDir;
benchgen::LargeLibrary g_library;

void startUp(benchmark::State &state)
{
    platform::Platform platform = platform::createPlatform();
    for (auto _ : state) {
        mainwin::MainWindow window(g_dataDir, platform);
        window.load();
        QCoreApplication::processEvents();
        const auto *list = window.findChild<QListWidget *>(QStringLiteral("itemList"));
        if (list->count() != g_library.categorySizes.value(0)) {
            state.SkipWithError("category 1 not listed");
            break;
        }
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}

void switchTab(benchmark::State &state)
{
    platform::Platform platform = platform::createPlatform();
    mainwin::MainWindow window(g_dataDir, platform);
    window.load();
    QCoreApplication::processEvents();
    const int big = g_library.bigCategory, other = big == 1 ? 2 : 1;
    const auto *list = window.findChild<QListWidget *>(QStringLiteral("itemList"));
    for (auto _ : state) {
        window.tabs().click(big);
        QCoreApplication::processEvents();
        if (list->count() != g_library.bigCategorySize || list->currentRow() != 0) {
            state.SkipWithError("big category not listed");
            break;
        }
        state.PauseTiming();
        window.tabs().click(other);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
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
    window.tabs().click(g_library.bigCategory);
    auto *list = window.findChild<QListWidget *>(QStringLiteral("itemList"));
    for (auto _ : state) {
        if (timeUndo)
            state.PauseTiming();
        list->setCurrentRow(0);
        window.pendingCommands().deleteSelectedSnippet();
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
    if (g_library.kjPath.isEmpty()) {
        std::fprintf(stderr, "cannot write the generated library\n");
        return 1;
    }
    std::printf("library: %d categories, %d snippets, %lld bytes; category %d holds %d\n", g_library.categoryCount,
                g_library.snippetCount, static_cast<long long>(g_library.kjBytes), g_library.bigCategory,
                g_library.bigCategorySize);
    benchmark::RegisterBenchmark("Window/StartUpUntilCategory1Listed", startUp)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/TabClickUntil5000Listed", switchTab)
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
