#include "platform/platform.h"

#include <cstdlib>

#include "platform/host.h"

namespace tavrin {

// The same on every system: the C library keeps the environment.
std::optional<std::string> HostClock::sourceDateEpoch() {
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

Platform& hostPlatform() {
    static HostFileSystem files;
    static HostTerminal terminal;
    static HostClock clock;
    static Platform platform{files, terminal, clock};
    return platform;
}

}  // namespace tavrin
