#include "app/console.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/win/windowsapi.h"

#include <cstdio>
#include <io.h>
#endif

namespace app {

#ifdef Q_OS_WIN

namespace {

// Whether a standard handle leads somewhere already (a file, a pipe, a
// console the program was given).
bool isConnected(DWORD which)
{
    const HANDLE handle = ::GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Opens `stream` on the console's input or output (`device`) and makes the
// standard handle `which` that of the stream.
void connect(DWORD which, std::FILE *stream, const char *device, const char *mode)
{
    if (std::freopen(device, mode, stream))
        ::SetStdHandle(which, reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))));
}

} // namespace

void useParentConsole()
{
    const bool out = isConnected(STD_OUTPUT_HANDLE), err = isConnected(STD_ERROR_HANDLE),
               in = isConnected(STD_INPUT_HANDLE);
    if (!(out && err && in) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            connect(STD_OUTPUT_HANDLE, stdout, "CONOUT$", "w");
        if (!err)
            connect(STD_ERROR_HANDLE, stderr, "CONOUT$", "w");
        if (!in)
            connect(STD_INPUT_HANDLE, stdin, "CONIN$", "r");
    }
}

bool hasStandardOutput()
{
    return isConnected(STD_OUTPUT_HANDLE);
}

#else

void useParentConsole() {}

bool hasStandardOutput()
{
    return true;
}

#endif

} // namespace app
