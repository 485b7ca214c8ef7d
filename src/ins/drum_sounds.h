#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tavrin {

constexpr std::size_t kDrumSounds = 165;

extern const std::array<std::string_view, kDrumSounds> kDrumSoundNames;

}  // namespace tavrin
