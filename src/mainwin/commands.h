// The commands of the command menu: what choosing each of its eighteen
// items does.
#pragma once

#include "dialogs/edits.h"
#include "mainwin/menulogic.h"

#include <QString>

namespace help {
class GuideWindow;
}

namespace mainwin {

class MainWindow;

class MenuCommands
{
public:
    explicit MenuCommands(MainWindow &window);

    // Click handler of command item `item`: runs its command.
    void choose(MenuItem item);

private:
    bool run(MenuItem item); // returns false for the exits that keep the panel as is
    void togglePreview();
    void moveCategory(int d);
    // Opens the category dialog for a new category, or for renaming or
    // deleting one (the right-clicked tab preselected), and queues its choice.
    void editCategory(dialogs::CategoryCommand command);
    // Opens the item editor for a new snippet or the selected one, and queues
    // what it returns.
    void editSnippet(dialogs::SnippetCommand command);

    // Shows the user guide's reading window, made on first use.
    void showGuide();

    MainWindow &w;
    help::GuideWindow *m_guide = nullptr; // a child window of w
};

// The message shown when the 256th category is asked for.
QString categoryLimitMessage();

} // namespace mainwin
