#include "profile.h"

#include "gbk.h"

using store::LoadedProfile;
using store::ProfileDocument;
using store::ProfileEdit;
using store::ProfileName;

namespace {

// Adds the setting of each key to edit, as WriteINI does for one key.
void setEntries(const ProfileDocument &doc, ProfileEdit &edit, const QString &genus,
                const QList<QPair<QString, QString>> &entries)
{
    const ProfileName section(genus);
    const int s = doc.findSection(section);
    const int count = static_cast<int>(doc.lines().size());
    int insertAt = count;
    if (s < 0) {
        edit.insertBefore(count, '[' + section.bytes() + ']');
    } else {
        const auto &sec = doc.sections()[s];
        const int last = doc.lastEntry(s);
        insertAt = (last >= 0 ? last : sec.header) + 1;
    }
    QList<QPair<QByteArray, QString>> pending;
    for (const auto &[item, value] : entries) {
        const ProfileName key(item);
        const int line = s >= 0 ? doc.findEntry(s, key) : -1;
        if (line >= 0) {
            edit.replaceLine(line, store::entryLine(doc.name(line).toByteArray(), value));
            continue;
        }
        bool merged = false;
        for (auto &p : pending) {
            if (key.matches(p.first)) {
                p.second = value;
                merged = true;
                break;
            }
        }
        if (!merged)
            pending.append({key.bytes(), value});
    }
    for (const auto &[key, value] : pending)
        edit.insertBefore(insertAt, store::entryLine(key, value));
}

} // namespace

QString ReadINI(QString Genus, QString Item, QString Default, QString InIname)
{
    const LoadedProfile loaded = store::loadProfile(InIname);
    const ProfileDocument &doc = *loaded.doc;
    const int s = doc.findSection(ProfileName(Genus));
    if (s < 0)
        return Default;
    const int line = doc.findEntry(s, ProfileName(Item));
    return line < 0 ? Default : doc.value(line);
}

QString WriteINI(QString Genus, QString Item, QString Value, QString InIname)
{
    return WriteINIEntries(Genus, {{Item, Value}}, InIname) ? QStringLiteral("1") : QStringLiteral("0");
}

bool WriteINIEntries(QString Genus, const QList<QPair<QString, QString>> &entries, QString InIname)
{
    return store::updateProfile(InIname, store::settingEntries(Genus, entries));
}

bool HasINIKey(QString Genus, QString Item, QString InIname)
{
    const LoadedProfile loaded = store::loadProfile(InIname);
    const int s = loaded.doc->findSection(ProfileName(Genus));
    return s >= 0 && loaded.doc->findEntry(s, ProfileName(Item)) >= 0;
}

bool DelItem(QString Genus, QString Item, QString InIname)
{
    return store::updateProfile(InIname, [&](const ProfileDocument &doc, ProfileEdit &edit) {
        const int s = doc.findSection(ProfileName(Genus));
        const int line = s >= 0 ? doc.findEntry(s, ProfileName(Item)) : -1;
        if (line >= 0)
            edit.removeLine(line);
    });
}

namespace {

// Removes the lines of section Genus, from its header (or the line after it).
// As the profile service does, deleting a section removes the first section
// of that name, and emptying one empties every section of that name.
bool removeSectionLines(const QString &genus, const QString &path, bool keepHeader)
{
    return store::updateProfile(path, [&](const ProfileDocument &doc, ProfileEdit &edit) {
        const ProfileName name(genus);
        const auto &sections = doc.sections();
        for (int s = doc.findSection(name); s >= 0 && s < static_cast<int>(sections.size()); ++s) {
            const auto &sec = sections[s];
            if (!name.matches(doc.name(sec.header)))
                continue;
            for (int i = sec.header + (keepHeader ? 1 : 0); i < sec.end; ++i)
                edit.removeLine(i);
            if (!keepHeader)
                break;
        }
    });
}

} // namespace

bool DelItemAll(QString Genus, QString InIname)
{
    return removeSectionLines(Genus, InIname, false);
}

bool DelSec(QString Genus, QString InIname)
{
    return removeSectionLines(Genus, InIname, true);
}

bool WriteTextFile(QString text, QString path)
{
    // The file is read first all the same: what can't be read is not replaced.
    store::ProfileTransaction transaction;
    return transaction.update(path, [bytes = store::encodeGbk(text) + "\r\n"](const ProfileDocument &) {
        return std::optional<QByteArray>(bytes);
    });
}

namespace store {

EditBuilder settingEntries(const QString &genus, const QList<QPair<QString, QString>> &entries)
{
    return [genus, entries](const ProfileDocument &doc, ProfileEdit &edit) { setEntries(doc, edit, genus, entries); };
}

} // namespace store
