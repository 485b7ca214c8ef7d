#include "sysex/dump_problem.h"

#include "names/hex_text.h"

namespace tavrin {

std::string atByte(std::uint64_t offset, std::string_view what) {
    std::string text = "byte ";
    text.append(groupedNumber(offset)).append(": ").append(what);
    return text;
}

DumpProblem dumpProblem(std::uint64_t offset, std::string_view what) {
    return {offset, atByte(offset, what)};
}

std::string groupedNumber(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma before every group of three digits counted from the right.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string hexByte(std::uint8_t value) { return hexDigits(value); }

}  // namespace tavrin
