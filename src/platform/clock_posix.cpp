#include <ctime>

#include "platform/host.h"

namespace tavrin {

CivilDate HostClock::localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return CivilDate{1970, 1, 1};
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace tavrin
