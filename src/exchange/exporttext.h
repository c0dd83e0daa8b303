// The text of an exported library, CSV or JSON as exporter.h describes
// them, made straight from the stored values of kj.ini and handed to the
// file in pieces.
#pragma once

#include "exchange/exporter.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace store {
class AtomicFileWriter;
class ProfileDocument;
} // namespace store

namespace exchange {

// The stored values of one category: their lines in kj.ini, and each
// line's value as stored (quotes removed, not decoded), which refers to the
// bytes of the document.
struct CategoryLines {
    QString name;
    std::vector<int> lines;
    std::vector<QByteArrayView> values;
};

// The library as it is exported: kj.ini as loaded, the categories with the
// lines of their values, and the path written for each picture snippet
// (only values that start with the stored picture prefix are looked up).
struct ExportedLibrary {
    std::shared_ptr<const store::ProfileDocument> doc;
    QList<CategoryLines> categories;
    QHash<int, QString> pictures; // line in kj.ini -> path written for it
};

// Whether a stored value starts with the picture prefix, as every picture
// snippet's does; a quick look, the value itself tells for sure.
bool mayBePicture(QByteArrayView stored);

// Writes the library in the format to file; false when the file did not
// take all of it.
// The text is made in slices of about sliceBytes stored bytes, on several
// threads at once, and written in order.
constexpr qsizetype kExportSliceBytes = 256 << 10;
bool writeExportedLibrary(const ExportedLibrary &library, FileFormat format, store::AtomicFileWriter &file,
                          qsizetype sliceBytes = kExportSliceBytes);

} // namespace exchange
