#include "ins/number_text.h"

namespace tavrin {

std::string numberText(unsigned value) { return std::to_string(value); }

std::string twoDigitText(unsigned value) {
    return value < 10 ? "0" + numberText(value) : numberText(value);
}

}  // namespace tavrin
