#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bank/bank_image.h"

namespace tavrin {

// The labels of the bank's kits, in the order of BankImage::kit.
constexpr std::array<std::string_view, kKits> kKitLabels = {"A1", "A2", "B1", "B2"};

// A general-MIDI drum kit of the workstation: its program in the ROM drum
// bank and the name of its note name set.
struct RomKit {
    unsigned program;
    std::string_view setName;
};

// The ROM kits, in the order of their kit bytes 8 to 15.
extern const std::array<RomKit, 8> kRomKits;

// Kit bytes 0 to 15 name a kit: the bank's own and the card kits, then the
// ROM kits.
constexpr std::size_t kNamedKitBytes = 16;

// Kit bytes 4 to 7 name the card kits C1, C2, D1 and D2, which no bank file
// holds; the ROM kits follow them.
constexpr std::size_t kCardKits = 4;
constexpr std::array<std::string_view, kCardKits> kCardKitLabels = {"C1", "C2", "D1", "D2"};
constexpr std::size_t kFirstRomKitByte = kKits + kCardKits;

// The note name set a drum program plays, from its kit byte; none for a
// kit byte above 15.
std::optional<std::string> kitSetName(std::uint8_t kitByte, std::string_view baseName);

}  // namespace tavrin
