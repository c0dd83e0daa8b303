// Writes the generated library the benchmarks use into a folder, for
// measurements from outside (bench/tabswitch_vs_copyq.sh): kj.ini and
// set.ini, and beside them the one-line forms of the big category (5,000
// replies) and of category 1, one a line, as another program would list
// them.
//
// Usage: makelibrary DIR [SCALE] (SCALE times as many replies, as
// search_bench's --library_scale)
#include "librarygen.h"
#include "store/snippets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

bool writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(lines.join(u'\n').toUtf8()) >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if (argc < 2 || argc > 3 || scale < 1) {
        std::fprintf(stderr, "usage: makelibrary DIR [SCALE]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const benchgen::LargeLibrary library = benchgen::writeLargeLibrary(dir, scale);
    if (library.kjPath.isEmpty()) {
        std::fprintf(stderr, "cannot write the library into %s\n", argv[1]);
        return 1;
    }
    for (const int category : {library.bigCategory, 1}) {
        QStringList lines;
        for (const QString &item : store::readCategoryItems(library.kjPath, category))
            lines << store::listDisplayString(item);
        if (!writeLines(QDir(dir).filePath(QStringLiteral("category%1.txt").arg(category)), lines)) {
            std::fprintf(stderr, "cannot write category %d's lines\n", category);
            return 1;
        }
    }
    std::printf("%d categories, %d replies; category %d holds %d\n", library.categoryCount, library.snippetCount,
                library.bigCategory, library.bigCategorySize);
    return 0;
}
