// Which paste key each program takes.
#include "send/pastekeys.h"

namespace send {

namespace {

// Keeps an ordered list of rules, each giving a program name its paste key and whether Enter
// follows, and turns it into text and back. A table comes from defaults() or fromText(), and
// choose() searches it from the front. toText() joins entries such as "name=key,Enter" with
// semicolons, the form fromText() splits.
const QLatin1String kEnterWord("Enter");

} // namespace

PasteKeyTable PasteKeyTable::defaults()
{
    QList<PasteKeyRule> rules;
    for (const char *program : {"xterm", "uxterm", "rxvt", "urxvt", "mintty"})
        rules.append({QString::fromLatin1(program), {PasteKey::ShiftInsert, false}});
    for (const char *program :
         {"konsole", "gnome-terminal", "gnome-terminal-server", "xfce4-terminal", "mate-terminal", "lxterminal",
          "qterminal", "tilix", "terminator", "terminology", "kitty", "alacritty", "wezterm", "foot", "st"})
        rules.append({QString::fromLatin1(program), {PasteKey::CtrlShiftV, false}});
    return PasteKeyTable(rules);
}

PasteKeyTable PasteKeyTable::fromText(const QString &text)
{
    QList<PasteKeyRule> rules;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // Skips an entry without "=" (-1) or with nothing before it (0); the other entries still
        // count.
        if (equals <= 0)
            continue;
        PasteKeyRule rule;
        rule.program = entry.left(equals).trimmed();
        // Splitting gives at least one part even when nothing follows the "=", so takeFirst() has
        // something to take.
        QStringList keys = entry.mid(equals + 1).split(QLatin1Char(','));
        if (rule.program.isEmpty() || !pasteKeyFromText(keys.takeFirst(), rule.choice.key))
            continue;
        for (const QString &more : keys)
            if (more.trimmed().compare(kEnterWord, Qt::CaseInsensitive) == 0)
                rule.choice.enterAfter = true;
        rules.append(rule);
    }
    return PasteKeyTable(rules);
}

QString PasteKeyTable::toText() const
{
    QStringList entries;
    for (const PasteKeyRule &rule : m_rules) {
        QString entry = rule.program + QLatin1Char('=') + pasteKeyText(rule.choice.key);
        if (rule.choice.enterAfter)
            entry += QLatin1Char(',') + kEnterWord;
        entries.append(entry);
    }
    return entries.join(QLatin1Char(';'));
}

// The order of the rules outweighs that of the names: with rules for A then B, the names B, A give
// A's choice. Whole names are compared, ignoring case.
PasteKeyChoice PasteKeyTable::choose(const QStringList &names) const
{
    for (const PasteKeyRule &rule : m_rules)
        for (const QString &name : names)
            if (!name.isEmpty() && name.compare(rule.program, Qt::CaseInsensitive) == 0)
                return rule.choice;
    return {};
}

} // namespace send
