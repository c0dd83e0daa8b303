#include "categorychanges.h"

#include "profile.h"
#include "settings.h"
#include "snippets.h"

namespace store {
namespace {

// The value of a key of set.ini's settings section in doc, or fallback.
QString settingIn(const ProfileDocument &doc, const QString &key, const QString &fallback)
{
    const int s = doc.findSection(ProfileName(kSettingsSection));
    const int line = s >= 0 ? doc.findEntry(s, ProfileName(key)) : -1;
    return line >= 0 ? doc.value(line) : fallback;
}

QString nameKey(int category)
{
    return QStringLiteral("h%1").arg(category);
}

} // namespace

bool exchangeCategories(const QString &setPath, const QString &kjPath, int a, int b)
{
    ProfileTransaction transaction;
    const auto exchangeNames = [a, b](const ProfileDocument &doc, ProfileEdit &edit) {
        const QString nameA = settingIn(doc, nameKey(a), QStringLiteral("0"));
        const QString nameB = settingIn(doc, nameKey(b), QStringLiteral("0"));
        settingEntries(kSettingsSection, {{nameKey(a), nameB}, {nameKey(b), nameA}})(doc, edit);
    };
    return transaction.edit(setPath, exchangeNames) && transaction.edit(kjPath, exchangingSections(a, b));
}

bool deleteCategory(const QString &setPath, const QString &kjPath, int k, int count)
{
    ProfileTransaction transaction;
    const auto shiftNames = [k, count](const ProfileDocument &doc, ProfileEdit &edit) {
        QList<QPair<QString, QString>> names;
        for (int i = k; i <= count - 1; ++i)
            names.append({nameKey(i), settingIn(doc, nameKey(i + 1), QStringLiteral("0"))});
        names.append({QStringLiteral("sun"), QString::number(count - 1)});
        settingEntries(kSettingsSection, names)(doc, edit);
    };
    return transaction.edit(setPath, shiftNames) && transaction.edit(kjPath, deletingSection(k));
}

} // namespace store
