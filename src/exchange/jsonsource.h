// Reading an exported JSON file to import (exporter.h): in slices on a few
// threads when it is in the export's layout, else by the quick reader, and
// through QJsonDocument for anything that one does not take.
#pragma once

#include "exchange/importsource.h"

#include <QString>

namespace exchange {

// Reads the JSON file at path.
ImportSource readJson(const QString &path);

} // namespace exchange
