// Which paste key each program takes, by the window class of the window
// that has the focus: Ctrl+V unless a rule names the program. The rules
// start as the terminals' defaults and are edited in the settings.
#pragma once

#include "send/pasteplan.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace send {

// The paste key of one program.
struct PasteKeyRule {
    QString program; // a window class, instance name or program file name, matched without regard to case
    PasteKeyChoice choice;

    bool operator==(const PasteKeyRule &other) const { return program == other.program && choice == other.choice; }
};

class PasteKeyTable
{
public:
    // The rules Velmora starts with: Shift+Insert for the terminals that
    // paste the selection with it (xterm, rxvt, mintty), Ctrl+Shift+V for
    // the other terminals (konsole, gnome-terminal, xfce4-terminal, ...).
    static PasteKeyTable defaults();
    // The table as set.ini keeps it: "program=Key" rules separated by ";",
    // ",Enter" after the key when Enter follows the paste. Rules it can't
    // read are left out.
    static PasteKeyTable fromText(const QString &text);
    QString toText() const;

    explicit PasteKeyTable(QList<PasteKeyRule> rules = {}) : m_rules(std::move(rules)) {}

    // The choice for the program that has the focus, known by any of
    // `names` (its window class, instance name, program file); the first
    // rule that matches one wins, Ctrl+V without Enter when none does.
    PasteKeyChoice choose(const QStringList &names) const;

    const QList<PasteKeyRule> &rules() const { return m_rules; }
    bool operator==(const PasteKeyTable &other) const { return m_rules == other.m_rules; }

private:
    QList<PasteKeyRule> m_rules;
};

} // namespace send
