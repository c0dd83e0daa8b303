// The window's event loop while a 24-megapixel picture (6000 x 4000) is put
// on the clipboard and another program fetches it as image/png, under a
// real X server (run it with tests/x11/run_with_x.sh build/clipboard_bench):
// the longest time the loop was kept from a timer due every millisecond
// (what a tab click or a double-click meets), how late an event posted 50 ms
// after the put ran, and the time from the put until the fetch was done;
// the fetch 3 s after the put (the user pastes it in the chat) or as soon
// as it can (a clipboard manager). Side by side: the picture put on the
// clipboard as Velmora puts it (its PNG made on another thread first) and
// as Qt's own image (encoded on this thread when asked for).
#include "send/clipboardwriter.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
// When after the put the user clicks.
constexpr int kClickAfterMs = 50;

// A photo-like picture: smooth colour gradients with a little noise.
QImage photo()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int noise = int(random.bounded(16)) - 8;
            line[x] = qRgb(qBound(0, x * 255 / kWidth + noise, 255), qBound(0, y * 255 / kHeight + noise, 255),
                           qBound(0, (x + y) % 256 + noise, 255));
        }
    }
    return image;
}

// How the picture goes on the clipboard.
enum class Placing {
    Velmora, // send::ClipboardWriter: PNG prepared on another thread
    QtImage, // QMimeData::setImageData: encoded on this thread when asked
};

// Runs the event loop until `done`, noting the longest time it was away.
struct LoopWatch {
    double longestMs = 0;
    double clickLateMs = -1; // how late the event posted kClickAfterMs in ran
    double totalMs = 0;
};
LoopWatch watchUntil(const std::function<bool()> &done)
{
    LoopWatch watch;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer ticks;
    ticks.setInterval(1);
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        watch.longestMs = std::max(watch.longestMs, double(now - last) / 1e6);
        last = now;
    });
    ticks.start();
    QTimer::singleShot(kClickAfterMs, Qt::PreciseTimer,
                       [&] { watch.clickLateMs = double(clock.nsecsElapsed()) / 1e6 - kClickAfterMs; });
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    watch.totalMs = double(clock.nsecsElapsed()) / 1e6;
    return watch;
}

// Puts the picture on the clipboard, waits `settleMs` (0: until it is on
// the clipboard, as a clipboard manager asks at once), then has xclip fetch
// it as image/png. The event loop is watched from the put on.
void fetchWhileWatching(benchmark::State &state, Placing placing, int settleMs)
{
    static const QImage picture = photo();
    send::ClipboardWriter writer;
    LoopWatch worst;
    for (auto _ : state) {
        // A new picture each time: its PNG is made anew.
        const QImage copy = picture.copy();
        QProcess xclip;
        bool started = false;
        QElapsedTimer sincePut;
        const LoopWatch watch = watchUntil([&] {
            if (!sincePut.isValid()) {
                sincePut.start();
                if (placing == Placing::Velmora) {
                    writer.putImage(copy);
                } else {
                    auto *data = new QMimeData;
                    data->setImageData(copy);
                    QGuiApplication::clipboard()->setMimeData(data);
                }
                return false;
            }
            if (!started) {
                if (writer.pending() || sincePut.elapsed() < settleMs)
                    return false;
                xclip.setStandardOutputFile(QProcess::nullDevice());
                xclip.start(QStringLiteral("xclip"),
                            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                             QStringLiteral("image/png"), QStringLiteral("-o")});
                started = xclip.waitForStarted();
                return !started;
            }
            return xclip.state() == QProcess::NotRunning;
        });
        if (!started || xclip.exitCode() != 0) {
            state.SkipWithError("xclip got no picture");
            break;
        }
        worst.longestMs = std::max(worst.longestMs, watch.longestMs);
        worst.clickLateMs = std::max(worst.clickLateMs, watch.clickLateMs);
        worst.totalMs = std::max(worst.totalMs, watch.totalMs);
    }
    state.counters["longest_stall_ms"] = worst.longestMs;
    state.counters["click_late_ms"] = worst.clickLateMs;
    state.counters["put_to_fetched_ms"] = worst.totalMs;
    QGuiApplication::clipboard()->clear();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("clipboard_bench needs an X server: tests/x11/run_with_x.sh build/clipboard_bench\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The user copies, then pastes in the chat a few seconds later; or a
    // clipboard manager asks at once.
    for (const int settleMs : {3000, 0}) {
        const std::string after = "/RequestAfter" + std::to_string(settleMs) + "ms";
        benchmark::RegisterBenchmark(
            ("Clipboard24MP/FetchPng_Prepared" + after).c_str(),
            [settleMs](benchmark::State &state) { fetchWhileWatching(state, Placing::Velmora, settleMs); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(
            ("Clipboard24MP/FetchPng_QtImageBaseline" + after).c_str(),
            [settleMs](benchmark::State &state) { fetchWhileWatching(state, Placing::QtImage, settleMs); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
