#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrin {

constexpr std::size_t kDrumSounds = 165;

// Every drum sound name is this long, trailing blanks included.
constexpr std::size_t kDrumSoundNameLength = 10;

extern const std::array<std::string_view, kDrumSounds> kDrumSoundNames;

// The name of any sound number a kit entry can hold: the table's, or past
// it "Sound " and the number, padded with blanks to the same length.
std::string_view drumSoundName(std::uint8_t number);

}  // namespace tavrin
