// Reading a CSV file to import (exporter.h): read whole and in slices on a
// few threads up to kMaxCsvInMemoryBytes, as a stream beyond.
#pragma once

#include "exchange/importsource.h"

#include <QByteArrayView>
#include <QDir>
#include <QString>

namespace exchange {

// Reads the CSV file at path.
ImportSource readCsv(const QString &path);

// Reads the bytes of a CSV file (pictures relative to baseDir) in at most
// `slices` slices, each on a thread of its own: what readImportSource reads
// from a CSV file of up to kMaxCsvInMemoryBytes, however it is cut.
ImportSource readCsvInSlices(QByteArrayView bytes, const QDir &baseDir, int slices);

} // namespace exchange
