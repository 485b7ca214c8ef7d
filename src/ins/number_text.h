#pragma once

#include <string>

namespace tavrin {

// Decimal, no sign, no leading blank or zero: "0", "7", "127".
std::string numberText(unsigned value);

// Numbers below 10 get one "0" in front: "00", "07", "42".
std::string twoDigitText(unsigned value);

}  // namespace tavrin
