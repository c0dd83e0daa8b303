// KWin's window rule for Velmora's main window: it never accepts the focus
// and is kept above the others, which Qt's window flags can't ask for on
// Wayland. Kept in KWin's own rules file (kwinrulesrc), beside the user's
// other rules, which keep their bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The group the rule has in kwinrulesrc.
extern const QString kKWinRuleGroup;
// The window title the rule matches (exactly): the main window's own, so
// that the dialogs, whose titles differ, still take the focus.
extern const QString kKWinRuleTitle;

// Whether the rules file's text holds Velmora's rule, listed as KWin reads it.
bool hasKWinRule(const QByteArray &rulesFile);
// The rules file's text with Velmora's rule in it (replacing an older one of
// ours); every line of the user's own rules stays as it was.
QByteArray withKWinRule(const QByteArray &rulesFile);

// The rule in the user's kwinrulesrc (in $XDG_CONFIG_HOME, else ~/.config).
class KWinRule
{
public:
    KWinRule();

    // Whether the rules file holds it now.
    bool installed() const;
    // Writes it into the rules file (atomically) and asks KWin to read its
    // rules again; the error for the user, or empty when it is in place.
    QString install() const;

private:
    QString m_path;
};

} // namespace platform
