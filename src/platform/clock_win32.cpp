#include <windows.h>

#include <cstdlib>

#include "platform/host.h"

namespace tavrin {

CivilDate HostClock::localDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return CivilDate{now.wYear, now.wMonth, now.wDay};
}

std::optional<std::string> HostClock::sourceDateEpoch() {
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace tavrin
