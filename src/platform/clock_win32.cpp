#include <windows.h>

#include <cstdlib>

#include "platform/clock_win32.h"

namespace tavrin {

CivilDate WindowsClock::localDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return CivilDate{now.wYear, now.wMonth, now.wDay};
}

std::optional<std::string> WindowsClock::sourceDateEpoch() {
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace tavrin
