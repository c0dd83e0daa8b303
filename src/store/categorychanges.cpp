/*
 * Turns each category change into one edit of set.ini and one of kj.ini, both made through a
 * single ProfileTransaction. Names are looked up inside the edit, in the document it is handed,
 * not in an earlier read. The && chain reaches commit() only when both edits succeeded.
 */
#include "store/categorychanges.h"

#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"

namespace store {
namespace {

// The value of a key of set.ini's settings section in doc, or fallback.
QString settingIn(const ProfileDocument &doc, const QString &key, const QString &fallback)
{
    const int s = doc.findSection(ProfileName(kSettingsSection));
    const int line = s >= 0 ? doc.findEntry(s, ProfileName(key)) : -1;
    return line >= 0 ? doc.value(line) : fallback;
}

} // namespace

bool exchangeCategories(const QString &setPath, const QString &kjPath, int a, int b)
{
    ProfileTransaction transaction;
    const auto exchangeNames = [a, b](const ProfileDocument &doc, ProfileEdit &edit) {
        // Both old names are taken before either is written; otherwise b would get its own name
        // back.
        const QString nameA = settingIn(doc, categoryNameKey(a), QStringLiteral("0"));
        const QString nameB = settingIn(doc, categoryNameKey(b), QStringLiteral("0"));
        settingEntries(kSettingsSection, {{categoryNameKey(a), nameB}, {categoryNameKey(b), nameA}})(doc, edit);
    };
    return transaction.edit(setPath, exchangeNames) && transaction.edit(kjPath, exchangingSections(a, b)) &&
           transaction.commit();
}

bool deleteCategory(const QString &setPath, const QString &kjPath, int k, int count)
{
    ProfileTransaction transaction;
    const auto shiftNames = [k, count](const ProfileDocument &doc, ProfileEdit &edit) {
        // With k = 2 and count = 4, h2 takes h3's name, h3 takes h4's and the count becomes 3;
        // with k = count the loop adds nothing and only the count is written.
        QList<KeyValue> names;
        for (int i = k; i <= count - 1; ++i)
            names.append({categoryNameKey(i), settingIn(doc, categoryNameKey(i + 1), QStringLiteral("0"))});
        names.append({kCategoryCountKey, QString::number(count - 1)});
        settingEntries(kSettingsSection, names)(doc, edit);
    };
    return transaction.edit(setPath, shiftNames) && transaction.edit(kjPath, deletingSection(k)) &&
           transaction.commit();
}

} // namespace store
