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
        // Two digits at a time, from a table of "00" to "99".
        while (value >= 100) {
            putPair(value % 100);
            value /= 100;
        }
        if (value >= 10) {
            putPair(value);
        } else {
            digits_[--first_] = static_cast<char>('0' + value);
        }
        while (kMostDigits - first_ < leastDigits) digits_[--first_] = '0';
    }

    operator std::string_view() const { return {digits_.data() + first_, kMostDigits - first_}; }

private:
    static constexpr std::size_t kMostDigits = std::numeric_limits<unsigned>::digits10 + 1;
    static constexpr std::array<char, 200> kPairs = [] {
        std::array<char, 200> pairs{};
        for (std::size_t n = 0; n < 100; ++n) {
            pairs[2 * n] = static_cast<char>('0' + n / 10);
            pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
        }
        return pairs;
    }();

    void putPair(unsigned pair) {
        first_ -= 2;
        digits_[first_] = kPairs[2 * pair];
        digits_[first_ + 1] = kPairs[2 * pair + 1];
    }

    std::array<char, kMostDigits> digits_;
    std::size_t first_ = kMostDigits;
};

// Decimal, no sign, no leading blank or zero: "0", "7", "127".
inline NumberText numberText(unsigned value) { return NumberText(value, 1); }

// Numbers below 10 get one "0" in front: "00", "07", "42".
inline NumberText twoDigitText(unsigned value) { return NumberText(value, 2); }

}  // namespace tavrin
