/*
 * Adds a window rule to KWin's rules file that keeps the main window on top and without focus, and
 * tells whether that rule is there. The text work is done on byte arrays without touching the
 * file; the KWinRule methods add the reading, the writing and the request that KWin reload. One
 * generated rule body serves both for writing and for checking. Installing strips an earlier copy
 * of our group, enters its name in the General list and appends the group anew, keeping the user's
 * other rules.
 */
#include "platform/wayland/kwinrule.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

const QString kKWinRuleGroup = QStringLiteral("velmora-main-window");
const QString kKWinRuleTitle = QStringLiteral("Velmora");

namespace {

// KWin's rule values: match kinds and rule strengths.
constexpr int kExactMatch = 1;
constexpr int kForceRule = 2;
constexpr int kNormalWindowType = 1;

// hasKWinRule() looks for each of these lines, so after a change here a rule installed earlier
// counts as missing until it is installed again.
QByteArray ruleBody()
{
    QByteArray body;
    body += "[" + kKWinRuleGroup.toUtf8() + "]\n";
    body += "Description=" + QStringLiteral("Velmora：不取得焦点，保持在最前").toUtf8() + "\n";
    body += "above=true\n";
    body += "aboverule=" + QByteArray::number(kForceRule) + "\n";
    body += "acceptfocus=false\n";
    body += "acceptfocusrule=" + QByteArray::number(kForceRule) + "\n";
    body += "title=" + kKWinRuleTitle.toUtf8() + "\n";
    body += "titlematch=" + QByteArray::number(kExactMatch) + "\n";
    body += "types=" + QByteArray::number(kNormalWindowType) + "\n";
    body += "wmclass=velmora\n";
    body += "wmclasscomplete=false\n";
    body += "wmclassmatch=" + QByteArray::number(kExactMatch) + "\n";
    return body;
}

// A KConfig group header's name, or empty for any other line.
QByteArray groupName(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    // "[General]" gives "General"; a nested "[General][x]" gives "General][x" and so isn't
    // mistaken for it. "[]" gives an empty name and passes as an ordinary line.
    if (trimmed.startsWith('[') && trimmed.endsWith(']'))
        return trimmed.mid(1, trimmed.size() - 2);
    return QByteArray();
}

// The value of `key` in the line ("key=value"), or null when the line sets
// another key.
QByteArray valueOf(const QByteArray &line, const QByteArray &key)
{
    const int equals = line.indexOf('=');
    if (equals < 0 || line.left(equals).trimmed() != key)
        return QByteArray();
    const QByteArray value = line.mid(equals + 1).trimmed();
    // "rules=" sets the key to nothing, which must differ from a key that is absent; callers tell
    // the two apart with isNull().
    return value.isNull() ? QByteArray("") : value;
}

struct General {
    int countLine = -1; // line numbers in the file; -1 when absent
    int rulesLine = -1;
    int headerLine = -1;
    int count = 0;
    QList<QByteArray> rules;
};

General readGeneral(const QList<QByteArray> &lines)
{
    General general;
    QByteArray group;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray name = groupName(lines[i]);
        if (!name.isEmpty()) {
            group = name;
            if (group == "General" && general.headerLine < 0)
                general.headerLine = i;
            continue;
        }
        if (group != "General")
            continue;
        if (const QByteArray count = valueOf(lines[i], "count"); !count.isNull()) {
            general.countLine = i;
            general.count = count.toInt();
        } else if (const QByteArray rules = valueOf(lines[i], "rules"); !rules.isNull()) {
            general.rulesLine = i;
            general.rules.clear();
            for (const QByteArray &rule : rules.split(','))
                if (!rule.trimmed().isEmpty())
                    general.rules.append(rule.trimmed());
        }
    }
    // Without a rules list KWin reads the groups "1" to count.
    if (general.rulesLine < 0) {
        // With count=2 and no list this gives 1 and 2, so the user's numbered rules stay listed
        // once a rules line is written.
        for (int n = 1; n <= general.count; ++n)
            general.rules.append(QByteArray::number(n));
    }
    return general;
}

// The lines without our group (header and keys).
QList<QByteArray> withoutOurGroup(const QList<QByteArray> &lines)
{
    QList<QByteArray> kept;
    bool ours = false;
    for (const QByteArray &line : lines) {
        const QByteArray name = groupName(line);
        // Our group runs from its header to the next one, so blank lines and comments in between
        // go with it.
        if (!name.isEmpty())
            ours = name == kKWinRuleGroup.toUtf8();
        if (!ours)
            kept.append(line);
    }
    return kept;
}

} // namespace

bool hasKWinRule(const QByteArray &rulesFile)
{
    const QList<QByteArray> lines = rulesFile.split('\n');
    if (!readGeneral(lines).rules.contains(kKWinRuleGroup.toUtf8()))
        return false;
    // Listed, and the group says what ours says.
    QList<QByteArray> group;
    bool ours = false;
    for (const QByteArray &line : lines) {
        const QByteArray name = groupName(line);
        if (!name.isEmpty()) {
            ours = name == kKWinRuleGroup.toUtf8();
            continue;
        }
        if (ours && !line.trimmed().isEmpty())
            group.append(line.trimmed());
    }
    QList<QByteArray> expected = ruleBody().split('\n');
    expected.removeFirst(); // the header
    // The body's closing line break splits into an empty last piece, which the collected lines
    // never hold; left in, the check would always fail.
    expected.removeAll(QByteArray());
    for (const QByteArray &line : expected)
        if (!group.contains(line))
            return false;
    return true;
}

QByteArray withKWinRule(const QByteArray &rulesFile)
{
    // Our old group goes first, because the line numbers readGeneral() returns must fit the list
    // edited below.
    QList<QByteArray> lines = withoutOurGroup(rulesFile.isEmpty() ? QList<QByteArray>() : rulesFile.split('\n'));
    // A file ending in a line break splits into a last empty line.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    General general = readGeneral(lines);
    if (!general.rules.contains(kKWinRuleGroup.toUtf8()))
        general.rules.append(kKWinRuleGroup.toUtf8());
    // Counted from the list rather than raised by one, so installing again doesn't inflate it:
    // rules 1,2 become 1,2,velmora-main-window with count=3, and stay so the second time.
    const QByteArray countLine = "count=" + QByteArray::number(general.rules.size());
    const QByteArray rulesLine = "rules=" + general.rules.join(',');
    if (general.headerLine < 0) {
        lines.prepend(QByteArray());
        lines.prepend(rulesLine);
        lines.prepend(countLine);
        lines.prepend("[General]");
    } else {
        // Replacing comes before inserting, since an insertion would shift the stored line
        // numbers.
        if (general.countLine >= 0)
            lines[general.countLine] = countLine;
        if (general.rulesLine >= 0)
            lines[general.rulesLine] = rulesLine;
        // What the group lacks goes right under its header.
        int at = general.headerLine + 1;
        if (general.countLine < 0)
            lines.insert(at++, countLine);
        if (general.rulesLine < 0)
            lines.insert(at, rulesLine);
    }
    QByteArray text = lines.join('\n');
    // Leaves a blank line before our group: text ending in one line break gets one more, text
    // without any gets two.
    if (!text.isEmpty() && !text.endsWith("\n\n"))
        text += text.endsWith('\n') ? "\n" : "\n\n";
    return text + ruleBody();
}

KWinRule::KWinRule()
    : m_path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kwinrulesrc"))
{
}

bool KWinRule::installed() const
{
    QFile file(m_path);
    // Judges the file, not whether KWin has loaded it; a missing or unreadable file counts as not
    // installed.
    return file.open(QIODevice::ReadOnly) && hasKWinRule(file.readAll());
}

QString KWinRule::install() const
{
    QByteArray current;
    QFile existing(m_path);
    if (existing.exists()) {
        // Going on with empty text would replace the user's rules with ours alone. Only a file
        // that doesn't exist starts out empty.
        if (!existing.open(QIODevice::ReadOnly))
            return QStringLiteral("无法读取 KWin 的窗口规则文件：%1").arg(m_path);
        current = existing.readAll();
        existing.close();
    }
    const QByteArray updated = withKWinRule(current);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed
    // write leaves the old rules whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(updated) != updated.size() || !file.flush()) {
        file.cancelWriting();
        return QStringLiteral("无法写入 KWin 的窗口规则文件：%1").arg(m_path);
    }
    if (!file.commit())
        return QStringLiteral("无法写入 KWin 的窗口规则文件：%1").arg(m_path);
    // KWin reads its rules again and applies them to the open windows.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"),
                                       QStringLiteral("org.kde.KWin"), QStringLiteral("reconfigure")));
    // The file is already saved at this point, so installed() can be true although an error text
    // is returned.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return QStringLiteral("窗口规则已写入，但 KWin 没有重新读取（%1）；重新登录后生效").arg(reply.errorMessage());
    return QString();
}

} // namespace platform
