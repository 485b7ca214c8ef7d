#include "platform/clock_win32.h"
#include "platform/file_system_win32.h"
#include "platform/platform.h"
#include "platform/terminal_win32.h"

namespace tavrin {

Platform& hostPlatform() {
    static WindowsFileSystem files;
    static WindowsTerminal terminal;
    static WindowsClock clock;
    static Platform platform{files, terminal, clock};
    return platform;
}

}  // namespace tavrin
