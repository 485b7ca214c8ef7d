#include <windows.h>


#include "platform/host.h"

namespace tavrin {

CivilDate HostClock::localDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return CivilDate{now.wYear, now.wMonth, now.wDay};
}

}  // namespace tavrin
