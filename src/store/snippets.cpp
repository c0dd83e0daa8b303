#include "snippets.h"

#include "profile.h"

namespace store {

QString toStoredForm(const QString &memoryText)
{
    QString out = memoryText;
    out.replace(QLatin1String("\r\n"), kLineBreakToken);
    out.replace(QLatin1Char('\r'), kLineBreakToken);
    out.replace(QLatin1Char('\n'), kLineBreakToken);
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

QString picturePath(const QString &content)
{
    return content.mid(4);
}

QString pictureFileName(const QString &content)
{
    const qsizetype cut = qMax(content.lastIndexOf(QLatin1Char('\\')), content.lastIndexOf(QLatin1Char('/')));
    return content.mid(cut + 1);
}

QString listDisplayString(const QString &content)
{
    QString line = content;
    line.replace(kLineBreakToken, QLatin1String(" "));
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (isPictureSnippet(line))
        return QStringLiteral("{图}:") + pictureFileName(line) + QStringLiteral(" {地址}：") + picturePath(line);
    if (line.size() > 200) {
        // Never leave half of a surrogate pair at the cut.
        qsizetype keep = line.at(199).isHighSurrogate() ? 199 : 200;
        return line.left(keep) + QStringLiteral("……");
    }
    return line;
}

QStringList readCategoryItems(const QString &kjPath, int category)
{
    const LoadedProfile loaded = loadProfile(kjPath);
    const ProfileDocument &doc = *loaded.doc;
    QStringList items;
    const int s = doc.findSection(ProfileName(QString::number(category)));
    if (s < 0)
        return items;
    const auto &sec = doc.sections()[s];
    // Fast path: keys 1, 2, ... on consecutive entry lines, as the program
    // writes them (digits have no letter case, so comparing bytes matches as
    // readValue does); anything else looks each key up as readValue does.
    int n = 1;
    bool ordered = true;
    for (int i = sec.header + 1; i < sec.end && ordered; ++i) {
        ProfileDocument::Entry entry;
        if (!doc.entry(i, entry))
            continue;
        if (entry.key != QByteArrayView(QByteArray::number(n))) {
            ordered = false;
            break;
        }
        QString value = doc.value(i);
        if (value.isEmpty())
            return items;
        items.append(value);
        ++n;
    }
    if (ordered)
        return items;
    items.clear();
    for (n = 1;; ++n) {
        const int line = doc.findEntry(s, ProfileName(QString::number(n)));
        if (line < 0)
            break;
        QString value = doc.value(line);
        if (value.isEmpty())
            break;
        items.append(value);
    }
    return items;
}

std::vector<std::optional<QString>> readItemRange(const QString &kjPath, int category, int first, int count)
{
    std::vector<std::optional<QString>> values(qMax(0, count));
    const LoadedProfile loaded = loadProfile(kjPath);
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

// The number a header names, or -1 when its name is not a decimal number.
qint64 headerNumber(const ProfileDocument &doc, int line)
{
    const QByteArrayView name = doc.name(line);
    if (name.isEmpty() || name.size() > 12)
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
        // Whole lines are compared: a header with blanks is not a category's.
        const QByteArray headerA = header(a), headerB = header(b);
        for (const auto &sec : doc.sections()) {
            const QByteArrayView line = doc.lineBytes(sec.header);
            if (line == headerA)
                edit.replaceLine(sec.header, headerB);
            else if (line == headerB)
                edit.replaceLine(sec.header, headerA);
        }
    };
}

EditBuilder deletingSection(int k)
{
    return [k](const ProfileDocument &doc, ProfileEdit &edit) {
        const int removed = doc.findSection(ProfileName(QString::number(k)));
        for (int s = 0; s < static_cast<int>(doc.sections().size()); ++s) {
            const auto &sec = doc.sections()[s];
            if (s == removed) {
                for (int i = sec.header; i < sec.end; ++i)
                    edit.removeLine(i);
                continue;
            }
            const qint64 n = headerNumber(doc, sec.header);
            if (n > k)
                edit.replaceLine(sec.header, header(n - 1));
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
