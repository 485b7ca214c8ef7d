#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace tavrin {

// The UTC date of a SOURCE_DATE_EPOCH value: ASCII digits only, giving a
// moment no later than the end of the year 9999.
std::optional<CivilDate> dateFromEpoch(std::string_view seconds);

// SOURCE_DATE_EPOCH's date when it is usable, so that a conversion can be
// reproduced byte for byte; otherwise today's local date.
CivilDate runDate(Clock& clock);

// Month, day and year as 2, 2 and 4 digits joined by "-": "03-07-1995".
std::string dateText(CivilDate date);

}  // namespace tavrin
