// Timings of picture snippets with a 24-megapixel JPEG (6000 x 4000, offscreen,
// null platform): selecting the entry until the preview shows it, and until
// the clipboard holds it as PNG for another program, beside decoding the
// file once with QImageReader (scaled to the preview box; whole, plus the
// PNG encoding that a program asking the clipboard for image/png causes).
// Each selection alternates between two such files, so none is served from
// what the previous one read.
#include "mainwin/itemview.h"
#include "mainwin/mainwindow.h"
#include "mainwin/snippetsender.h"
#include "platform/platform.h"
#include "send/pictureloader.h"
#include "store/gbk.h"
#include "widgets/emptyhintlist.h"
#include "widgets/picturebox.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

QString g_dataDir;
QString g_photos[2];
QSize g_previewBox; // the preview box in device pixels, as the window lays it out

// A photo-like picture: smooth colour gradients with a little noise.
QImage photo(int seed)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int noise = int(random.bounded(16)) - 8;
            line[x] = qRgb(qBound(0, x * 255 / kWidth + noise, 255), qBound(0, y * 255 / kHeight + noise, 255),
                           qBound(0, (x + y + seed * 500) % 256 + noise, 255));
        }
    }
    return image;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool writeLibrary(const QString &dir)
{
    for (int i = 0; i < 2; ++i) {
        g_photos[i] = dir + QStringLiteral("/photo%1.jpg").arg(i + 1);
        if (!photo(i).save(g_photos[i], "JPEG", 90))
            return false;
    }
    QFile set(dir + QStringLiteral("/set.ini"));
    QFile kj(dir + QStringLiteral("/kj.ini"));
    if (!set.open(QIODevice::WriteOnly) || !kj.open(QIODevice::WriteOnly))
        return false;
    set.write("[kj]\r\nsun=\"1\"\r\nh1=\"pics\"\r\nshowTxt=\"True\"\r\n");
    kj.write(
        store::encodeGbk(QStringLiteral("[1]\r\n1=\"`图`：%1\"\r\n2=\"`图`：%2\"\r\n").arg(g_photos[0], g_photos[1])));
    return true;
}

// Reference: one scaled decode of the file to the preview box.
void scaledDecode(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        QImageReader reader(g_photos[n++ % 2]);
        reader.setScaledSize(g_previewBox);
        const QImage image = reader.read();
        if (image.size() != g_previewBox) {
            state.SkipWithError("scaled decode failed");
            break;
        }
    }
}

// Reference: one whole decode of the file, then its PNG encoding.
void fullDecodePlusPng(benchmark::State &state)
{
    QImageReader::setAllocationLimit(send::kImageAllocationLimitMiB);
    int n = 0;
    for (auto _ : state) {
        const QImage image = QImageReader(g_photos[n++ % 2]).read();
        if (image.size() != QSize(kWidth, kHeight) || pngOf(image).isEmpty()) {
            state.SkipWithError("whole decode failed");
            break;
        }
    }
}

// Selecting the other picture entry until its preview is painted.
void selectUntilPreviewShown(benchmark::State &state)
{
    platform::Platform platform = platform::createPlatform();
    mainwin::MainWindow window(g_dataDir, platform);
    window.load();
    QCoreApplication::processEvents();
    auto *list = window.findChild<EmptyHintList *>(QStringLiteral("itemList"));
    auto *picture = window.findChild<PictureBox *>(QStringLiteral("previewPicture"));
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;
        list->setCurrentRow(row);
        picture->repaint();
        if (picture->tag() != g_photos[row] || picture->image().size() != g_previewBox) {
            state.SkipWithError("preview not shown");
            break;
        }
    }
}

// Selecting the other picture entry, copying it (the release over the list)
// and encoding it as PNG, as the clipboard does for a program that asks.
void selectUntilClipboardHolds(benchmark::State &state)
{
    platform::Platform platform = platform::createPlatform();
    mainwin::MainWindow window(g_dataDir, platform);
    window.load();
    QCoreApplication::processEvents();
    auto *list = window.findChild<EmptyHintList *>(QStringLiteral("itemList"));
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;
        list->setCurrentRow(row);
        window.sending().copyPreview();
        const QImage held = QGuiApplication::clipboard()->image();
        if (held.size() != QSize(kWidth, kHeight) || pngOf(held).isEmpty()) {
            state.SkipWithError("clipboard does not hold the picture");
            break;
        }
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
    if (!writeLibrary(g_dataDir)) {
        std::fprintf(stderr, "cannot write the pictures\n");
        return 1;
    }
    {
        platform::Platform platform = platform::createPlatform();
        mainwin::MainWindow window(g_dataDir, platform);
        window.load();
        QCoreApplication::processEvents();
        const auto *picture = window.findChild<PictureBox *>(QStringLiteral("previewPicture"));
        g_previewBox = picture->size() * picture->devicePixelRatioF();
    }
    std::printf("two %d x %d JPEGs of %lld and %lld bytes; preview box %d x %d\n", kWidth, kHeight,
                static_cast<long long>(QFile(g_photos[0]).size()), static_cast<long long>(QFile(g_photos[1]).size()),
                g_previewBox.width(), g_previewBox.height());
    benchmark::RegisterBenchmark("Picture24MP/ScaledDecode", scaledDecode)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Picture24MP/SelectUntilPreviewShown", selectUntilPreviewShown)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Picture24MP/FullDecodePlusPng", fullDecodePlusPng)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("Picture24MP/SelectUntilClipboardHolds", selectUntilClipboardHolds)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
