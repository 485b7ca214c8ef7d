#pragma once

#include <cstdint>
#include <string>

namespace tavrin {

// A byte as two hexadecimal digits in capitals, "F0", "7F": as MIDI Name
// Documents and the notices of dumps write bytes.
inline std::string hexDigits(std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// A byte that a line cannot show as it is, as its escape with small
// letters, "\x0a", "\x89": as the report's lines and a wrong file's first
// bytes show it.
inline std::string hexEscape(std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

}  // namespace tavrin
