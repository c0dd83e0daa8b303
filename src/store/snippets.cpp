#include "store/snippets.h"

#include "store/profile.h"

#include <charconv>
#include <cstring>

namespace store {

QString toStoredForm(const QString &memoryText)
{
    // Most texts have no line break: they are shared, not copied.
    const QChar *data = memoryText.constData();
    const qsizetype size = memoryText.size();
    qsizetype first = 0;
    // Four units at a time while none is below 14 (CR is 13): a unit
    // below 14 sets the top bit of its lane in the difference; so may a
    // borrow, which only sends those four to the check one by one.
    constexpr quint64 kFourteen = 0x000E000E000E000Eull, kTopBits = 0x8000800080008000ull;
    for (quint64 units; first + 4 <= size; first += 4) {
        std::memcpy(&units, data + first, sizeof units);
        if (((units - kFourteen) & ~units & kTopBits) != 0)
            break;
    }
    while (first < size && data[first] != u'\r' && data[first] != u'\n')
        ++first;
    if (first == size)
        return memoryText;
    QString out;
    out.reserve(size + 8);
    qsizetype from = 0;
    for (qsizetype i = first; i < size; ++i) {
        if (data[i] != u'\r' && data[i] != u'\n')
            continue;
        out.append(data + from, i - from);
        out.append(kLineBreakToken);
        if (data[i] == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    out.append(data + from, size - from);
    return out;
}

QString toMemoryForm(const QString &storedText)
{
    QString out = storedText;
    return out.replace(kLineBreakToken, QLatin1String("\r\n"));
}

bool isPictureSnippet(const QString &content)
{
    return content.startsWith(kPicturePrefix);
}

QString pictureSnippet(const QString &path)
{
    return kPictureMarker + path;
}

QString picturePath(const QString &content)
{
    return content.mid(4);
}

QString pictureFileName(const QString &content)
{
    const qsizetype cut = qMax(content.lastIndexOf(QLatin1Char('\\')), content.lastIndexOf(QLatin1Char('/')));
    return content.mid(cut + 1);
}

namespace {

// The content on one line: every "[fh]", CR LF, lone CR and lone LF a blank,
// in one pass; the content itself (no copy) when it has none.
QString oneLine(const QString &content)
{
    const QChar *from = content.constData();
    const qsizetype size = content.size();
    qsizetype i = 0;
    while (i < size && from[i] != QLatin1Char('[') && from[i] != QLatin1Char('\r') && from[i] != QLatin1Char('\n'))
        ++i;
    if (i == size)
        return content;
    QString line;
    line.reserve(size);
    line.append(from, i);
    const QStringView rest(content);
    while (i < size) {
        const QChar c = from[i];
        if (c == QLatin1Char('[') && rest.sliced(i).startsWith(kLineBreakToken)) {
            line.append(QLatin1Char(' '));
            i += kLineBreakToken.size();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            line.append(QLatin1Char(' '));
            i += c == QLatin1Char('\r') && i + 1 < size && from[i + 1] == QLatin1Char('\n') ? 2 : 1;
        } else {
            line.append(c);
            ++i;
        }
    }
    return line;
}

} // namespace

QString listDisplayString(const QString &content)
{
    const QString line = oneLine(content);
    if (isPictureSnippet(line))
        return QStringLiteral("{图}:") + pictureFileName(line) + QStringLiteral(" {地址}：") + picturePath(line);
    if (line.size() > 200) {
        // Never leave half of a surrogate pair at the cut.
        qsizetype keep = line.at(199).isHighSurrogate() ? 199 : 200;
        return line.left(keep) + QStringLiteral("……");
    }
    return line;
}

namespace {

// Whether a stored value reads as empty: nothing, or two equal quotes.
bool isEmptyValue(QByteArrayView rawValue)
{
    return rawValue.isEmpty() ||
           (rawValue.size() == 2 && rawValue[0] == rawValue[1] && (rawValue[0] == '"' || rawValue[0] == '\''));
}

} // namespace

std::vector<int> categoryItemLines(const ProfileDocument &doc, int category)
{
    std::vector<int> lines;
    const int s = doc.findSection(ProfileName(QString::number(category)));
    if (s < 0)
        return lines;
    const auto &sec = doc.sections()[s];
    // Fast path: keys 1, 2, ... on consecutive entry lines, as the program
    // writes them (digits have no letter case, so comparing bytes matches as
    // readValue does); anything else looks each key up as readValue does.
    char key[16];
    int n = 1;
    bool ordered = true;
    for (int i = sec.header + 1; i < sec.end && ordered; ++i) {
        ProfileDocument::Entry entry;
        if (!doc.entry(i, entry))
            continue;
        const char *keyEnd = std::to_chars(key, key + sizeof key, n).ptr;
        if (entry.key != QByteArrayView(key, keyEnd - key)) {
            ordered = false;
            break;
        }
        if (isEmptyValue(entry.rawValue))
            return lines;
        lines.push_back(i);
        ++n;
    }
    if (ordered)
        return lines;
    lines.clear();
    for (n = 1;; ++n) {
        const int line = doc.findEntry(s, ProfileName(QString::number(n)));
        if (line < 0 || doc.storedValue(line).isEmpty())
            break;
        lines.push_back(line);
    }
    return lines;
}

CategoryEntries loadCategoryEntries(const QString &kjPath, int category)
{
    CategoryEntries entries{loadProfileSection(kjPath, QString::number(category)).doc, {}};
    entries.lines = categoryItemLines(*entries.doc, category);
    return entries;
}

QStringList readCategoryItems(const QString &kjPath, int category)
{
    const LoadedProfile loaded = loadProfileForSection(kjPath, QString::number(category));
    QStringList items;
    const std::vector<int> lines = categoryItemLines(*loaded.doc, category);
    items.reserve(qsizetype(lines.size()));
    for (int line : lines)
        items.append(loaded.doc->value(line));
    return items;
}

std::vector<std::optional<QString>> readItemRange(const QString &kjPath, int category, int first, int count)
{
    std::vector<std::optional<QString>> values(qMax(0, count));
    const LoadedProfile loaded = loadProfileForSection(kjPath, QString::number(category));
    const ProfileDocument &doc = *loaded.doc;
    const int s = doc.findSection(ProfileName(QString::number(category)));
    if (s < 0 || count <= 0)
        return values;
    for (int k = 0; k < count; ++k) {
        const int line = doc.findEntry(s, ProfileName(QString::number(first + k)));
        if (line >= 0)
            values[k] = doc.value(line);
    }
    return values;
}

namespace {

// The category a header names as reads find it (its name a number in
// decimal without leading zeros), or -1: "[03]" is no category's, and
// renumbering it would make a section nobody saw the section of a category.
qint64 headerNumber(const ProfileDocument &doc, int line)
{
    const QByteArrayView name = doc.name(line);
    if (name.isEmpty() || name.size() > 12 || (name.size() > 1 && name.front() == '0'))
        return -1;
    for (char c : name)
        if (c < '0' || c > '9')
            return -1;
    return name.toLongLong();
}

QByteArray header(qint64 number)
{
    return '[' + QByteArray::number(number) + ']';
}

} // namespace

EditBuilder exchangingSections(int a, int b)
{
    return [a, b](const ProfileDocument &doc, ProfileEdit &edit) {
        // Every header a read takes for a or b ("[ 1 ]" too), duplicates
        // included, so each name's sections keep their order and a read of
        // either finds what it found under the other.
        for (const auto &sec : doc.sections()) {
            const qint64 n = headerNumber(doc, sec.header);
            if (n == a)
                edit.replaceLine(sec.header, header(b));
            else if (n == b)
                edit.replaceLine(sec.header, header(a));
        }
    };
}

EditBuilder deletingSection(int k)
{
    return [k](const ProfileDocument &doc, ProfileEdit &edit) {
        // Every section of the name goes: a second [k] that reads never
        // reached would otherwise become the section of category k.
        for (int s = 0; s < static_cast<int>(doc.sections().size()); ++s) {
            const auto &sec = doc.sections()[s];
            const qint64 n = headerNumber(doc, sec.header);
            if (n == k) {
                for (int i = sec.header; i < sec.end; ++i)
                    edit.removeLine(i);
            } else if (n > k) {
                edit.replaceLine(sec.header, header(n - 1));
            }
        }
    };
}

bool exchangeCategorySections(const QString &kjPath, int a, int b)
{
    return updateProfile(kjPath, exchangingSections(a, b));
}

bool deleteCategorySection(const QString &kjPath, int k)
{
    return updateProfile(kjPath, deletingSection(k));
}

} // namespace store
