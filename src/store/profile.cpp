#include "store/profile.h"

#include "store/gbk.h"

using store::LoadedProfile;
using store::ProfileDocument;
using store::ProfileEdit;
using store::ProfileName;

namespace {

// Adds the setting of each key to edit, as writeValue does for one key.
void setEntries(const ProfileDocument &doc, ProfileEdit &edit, const QString &genus,
                const QList<QPair<QString, QString>> &entries)
{
    const ProfileName section(genus);
    const int s = doc.findSection(section);
    const int count = static_cast<int>(doc.lines().size());
    int insertAt = count;
    if (s < 0) {
        // The new header and the new keys below are inserted at the same index, so this call must
        // come first for the keys to land under the header.
        edit.insertBefore(count, '[' + section.bytes() + ']');
    } else {
        const auto &sec = doc.sections()[s];
        const int last = doc.lastEntry(s);
        insertAt = (last >= 0 ? last : sec.header) + 1;
    }
    // Recorded edits don't show up in doc, so a new key given twice would be missed by findEntry
    // both times. Merging here gives it one line: a=1 then A=2 yields the name a with value 2.
    QList<QPair<QByteArray, QString>> pending;
    for (const auto &[item, value] : entries) {
        const ProfileName key(item);
        const int line = s >= 0 ? doc.findEntry(s, key) : -1;
        if (line >= 0) {
            // The name is taken from the existing line, so the file's spelling of the key survives
            // a change of its value.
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

// Removes the lines of a section, from its header (or the line after it).
// As the system's profile service does, removing a section removes the
// first section of that name, and emptying one empties every section of
// that name.
bool removeSectionLines(const QString &path, const QString &genus, bool keepHeader)
{
    return store::updateProfile(path, [&](const ProfileDocument &doc, ProfileEdit &edit) {
        const ProfileName name(genus);
        const auto &sections = doc.sections();
        for (int s = doc.findSection(name); s >= 0 && s < static_cast<int>(sections.size()); ++s) {
            const auto &sec = sections[s];
            // The loop runs on through all later sections, so those with other names must be
            // skipped.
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

namespace store {

std::optional<QString> readValue(const QString &path, const QString &section, const QString &key)
{
    const LoadedProfile loaded = loadProfileForSection(path, section);
    const ProfileDocument &doc = *loaded.doc;
    const int s = doc.findSection(ProfileName(section));
    if (s < 0)
        return std::nullopt;
    const int line = doc.findEntry(s, ProfileName(key));
    if (line < 0)
        return std::nullopt;
    return doc.value(line);
}

QString readValue(const QString &path, const QString &section, const QString &key, const QString &fallback)
{
    // The fallback stands in only for a missing section or key; a key with an empty value gives
    // the empty value.
    return readValue(path, section, key).value_or(fallback);
}

bool hasKey(const QString &path, const QString &section, const QString &key)
{
    const LoadedProfile loaded = loadProfileForSection(path, section);
    const int s = loaded.doc->findSection(ProfileName(section));
    return s >= 0 && loaded.doc->findEntry(s, ProfileName(key)) >= 0;
}

bool writeValue(const QString &path, const QString &section, const QString &key, const QString &value)
{
    return writeValues(path, section, {{key, value}});
}

bool writeValues(const QString &path, const QString &section, const QList<KeyValue> &entries)
{
    return updateProfile(path, settingEntries(section, entries));
}

bool removeKey(const QString &path, const QString &section, const QString &key)
{
    return updateProfile(path, [&](const ProfileDocument &doc, ProfileEdit &edit) {
        // The entry a read finds; when the first section of the name has no
        // such key, the first later one that has (as the profile service
        // deletes it).
        const ProfileName name(section);
        const ProfileName item(key);
        const auto &sections = doc.sections();
        for (int s = doc.findSection(name); s >= 0 && s < static_cast<int>(sections.size()); ++s) {
            if (!name.matches(doc.name(sections[s].header)))
                continue;
            if (const int line = doc.findEntry(s, item); line >= 0) {
                edit.removeLine(line);
                return;
            }
        }
    });
}

bool removeSection(const QString &path, const QString &section)
{
    return removeSectionLines(path, section, false);
}

bool clearSection(const QString &path, const QString &section)
{
    return removeSectionLines(path, section, true);
}

bool writeTextFile(const QString &path, const QString &text)
{
    // The file is read first all the same: what can't be read is not replaced.
    ProfileTransaction transaction;
    return transaction.update(path, [bytes = encodeGbk(text) + "\r\n"](const ProfileDocument &) {
        return std::optional<QByteArray>(bytes);
    }) && transaction.commit();
}

EditBuilder settingEntries(const QString &section, const QList<KeyValue> &entries)
{
    // Section and entries are captured by copy, so the builder can run after this call has
    // returned; line positions are looked up only then.
    return [genus = section, entries](const ProfileDocument &doc, ProfileEdit &edit) {
        setEntries(doc, edit, genus, entries);
    };
}

} // namespace store
