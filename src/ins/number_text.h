#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

namespace tavrin {

// A number in decimal, held in place: writing one takes no memory.
class NumberText {
public:
    NumberText(unsigned value, std::size_t leastDigits) {
        do {
            digits_[--first_] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 || kMostDigits - first_ < leastDigits);
    }

    operator std::string_view() const { return {digits_.data() + first_, kMostDigits - first_}; }

private:
    static constexpr std::size_t kMostDigits = std::numeric_limits<unsigned>::digits10 + 1;
    std::array<char, kMostDigits> digits_;
    std::size_t first_ = kMostDigits;
};

// Decimal, no sign, no leading blank or zero: "0", "7", "127".
inline NumberText numberText(unsigned value) { return NumberText(value, 1); }

// Numbers below 10 get one "0" in front: "00", "07", "42".
inline NumberText twoDigitText(unsigned value) { return NumberText(value, 2); }

}  // namespace tavrin
