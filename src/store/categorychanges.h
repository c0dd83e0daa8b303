// Category changes that touch both data files: the names and the count in
// set.ini, the sections in kj.ini. Each is all or nothing: both files are
// changed under the data folder's write lock and put in place together by
// one commit (filecommit.h), so neither a failed write nor a crash leaves
// names and sections apart. A failure is reported (reportWrite) and the
// functions return false.
#pragma once

#include <QString>

namespace store {

// Exchanges categories a and b: the names h{a} and h{b} as set.ini holds
// them now (a missing name as "0"), and the section headers [a] and [b] of
// kj.ini.
bool exchangeCategories(const QString &setPath, const QString &kjPath, int a, int b);

// Deletes category k of count categories: the names h{k+1} to h{count}
// move down one place, `sun` becomes count - 1, section [k] goes and every
// later section is renumbered one lower.
bool deleteCategory(const QString &setPath, const QString &kjPath, int k, int count);

} // namespace store
