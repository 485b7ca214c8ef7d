#include "platform/platform.h"

#include "platform/host.h"

namespace tavrin {

Platform& hostPlatform() {
    static HostFileSystem files;
    static HostTerminal terminal;
    static HostClock clock;
    static Platform platform{files, terminal, clock};
    return platform;
}

}  // namespace tavrin
