#include <csignal>

#include "platform/clock_posix.h"
#include "platform/file_system_posix.h"
#include "platform/platform.h"
#include "platform/terminal_posix.h"

namespace tavrin {

Platform& hostPlatform() {
    // A console that went away must not kill the run halfway through the output.
    std::signal(SIGPIPE, SIG_IGN);
    static PosixFileSystem files;
    static PosixTerminal terminal;
    static PosixClock clock;
    static Platform platform{files, terminal, clock};
    return platform;
}

}  // namespace tavrin
