// Timings of the main window on a large library (offscreen, null platform):
// start-up until category 1 is listed, and a tab click until a category of
// 5,000 snippets is listed and its first snippet previewed.
#include "librarygen.h"
#include "mainwin/mainwindow.h"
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
