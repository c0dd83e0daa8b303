// The console of a program that has no window of its own for text: on
// Windows Velmora is a GUI program (no console window opens beside it), so
// its command-line output goes to the console it was started from.
#pragma once

namespace app {

// On Windows, when standard output, error or input aren't redirected
// (to a file or a pipe), attaches to the console of the program that
// started this one, if it has one, and connects them to it; elsewhere
// nothing. Call first in main.
void useParentConsole();

// Whether standard output leads anywhere (a console, a file, a pipe): not
// on Windows when started without a console and without redirection.
bool hasStandardOutput();

} // namespace app
