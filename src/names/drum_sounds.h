#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tavrin {

constexpr std::size_t kDrumSounds = 165;

// Every drum sound name is this long, trailing blanks included.
constexpr std::size_t kDrumSoundNameLength = 10;

extern const std::array<std::string_view, kDrumSounds> kDrumSoundNames;

}  // namespace tavrin
