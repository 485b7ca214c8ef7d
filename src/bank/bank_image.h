#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavrin {

constexpr std::size_t kPrograms = 200;
constexpr std::size_t kProgramsPerBank = 100;
constexpr std::size_t kCombinations = 200;
constexpr std::size_t kNameLength = 10;
constexpr std::size_t kKits = 4;
constexpr std::size_t kKitEntries = 60;
// The MIDI keys, 0 to 127, that a kit entry's key names.
constexpr std::size_t kKeys = 128;

using ProgramName = std::array<std::uint8_t, kNameLength>;

// One entry of a drum kit: which drum sound lies on which key.
struct KitEntry {
    std::uint8_t soundNumber = 0;
    std::uint8_t key = 0;
};

using Kit = std::array<KitEntry, kKitEntries>;

// What the converter takes from a bank file. Programs 0 to 99 are A00 to
// A99, 100 to 199 are B00 to B99, and so are the combinations; the kits are
// A1, A2, B1, B2 in that order.
struct BankImage {
    std::array<ProgramName, kPrograms> programName{};
    std::array<std::uint8_t, kPrograms> programMode{};
    std::array<std::uint8_t, kPrograms> programKit{};
    std::array<Kit, kKits> kit{};
    // Combination names are 10 bytes as program names are.
    std::array<ProgramName, kCombinations> combinationName{};
};

// Which parts of a bank its source held. A bank file holds them all; a
// dump taken from the instrument holds those that were sent, and the parts
// it lacks are left zero in the image, never guessed.
struct BankParts {
    bool programs = true;      // names, mode and kit bytes of the 200 programs
    bool combinations = true;  // the 200 combination names
    bool kits = true;          // the four drum kits
};

// Values of a program's mode byte; any other value is carried as it is.
constexpr std::uint8_t kPlainMode = 0;
constexpr std::uint8_t kDoubleMode = 1;
constexpr std::uint8_t kDrumMode = 2;

}  // namespace tavrin
