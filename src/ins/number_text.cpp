#include "ins/number_text.h"

namespace tavrin {

std::string numberText(unsigned value) { return std::to_string(value); }

std::string twoDigitText(unsigned value) {
    std::string text = numberText(value);
    if (value < 10) text.insert(text.begin(), '0');
    return text;
}

}  // namespace tavrin
