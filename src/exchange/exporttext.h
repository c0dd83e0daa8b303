// The text of an exported library, CSV or JSON as exporter.h describes
// them, made straight from the stored values of kj.ini and handed to the
// file a piece at a time.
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
// lines of their values, and the path written for each picture snippet.
struct ExportedLibrary {
    std::shared_ptr<const store::ProfileDocument> doc;
    QList<CategoryLines> categories;
    QHash<int, QString> pictures; // line in kj.ini -> path written for it
};

// Writes the library in the format to file; false when the file did not
// take all of it.
bool writeExportedLibrary(const ExportedLibrary &library, FileFormat format, store::AtomicFileWriter &file);

} // namespace exchange
