#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// Why a dump is refused: where in the file, and what was wrong there. A
// dump with a problem gives nothing to convert.
struct DumpProblem {
    std::uint64_t offset = 0;  // counted from the file's first byte, 0
    std::string text;          // "byte 37,412: a data byte has its top bit set"
};

// "byte 37,412: " and what: the form of every problem and notice.
std::string atByte(std::uint64_t offset, std::string_view what);

DumpProblem dumpProblem(std::uint64_t offset, std::string_view what);

// A number with its thousands separated by commas: "37,412".
std::string groupedNumber(std::uint64_t value);

// A byte as the MIDI world writes it, two upper-case hexadecimal digits: "9A".
std::string hexByte(std::uint8_t value);

}  // namespace tavrin
