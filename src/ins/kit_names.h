#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// A general-MIDI drum kit of the workstation: its program in the ROM drum
// bank and the name of its note name set.
struct RomKit {
    unsigned program;
    std::string_view setName;
};

// The ROM kits, in the order of their kit bytes 8 to 15.
extern const std::array<RomKit, 8> kRomKits;

// The note name set a drum program plays, from its kit byte; none for a
// kit byte above 15.
std::optional<std::string> kitSetName(std::uint8_t kitByte, std::string_view baseName);

}  // namespace tavrin
