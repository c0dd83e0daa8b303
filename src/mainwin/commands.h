// The commands of the command menu: what choosing each of its eighteen
// items does.
#pragma once

#include <QString>

namespace mainwin {

class MainWindow;

class MenuCommands
{
public:
    explicit MenuCommands(MainWindow &window);

    // Click handler of command item i: runs its command.
    void choose(int i);

    // Where the user guide help.rtf is: beside the data files, beside the
    // program, or where it is installed; empty when none is found.
    QString helpFilePath() const;

private:
    bool run(int i); // returns false for the exits that keep the panel as is
    void togglePreview();
    void moveCategory(int d);
    void addCategory();
    void editCategory(const QString &verb);
    void editSnippet(const QString &verb);

    MainWindow &w;
};

// The message shown when the 256th category is asked for.
QString categoryLimitMessage();

} // namespace mainwin
