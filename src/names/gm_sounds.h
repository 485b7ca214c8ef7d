#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The General MIDI Level 1 sound set, which the workstation's GM bank and
// its GM drum kits follow.
namespace tavrin {

constexpr std::size_t kGmPrograms = 128;

// The program names of the GM sound set, programs 0 to 127.
extern const std::array<std::string_view, kGmPrograms> kGmProgramNames;

// The keys of the GM percussion map: every GM kit keeps this layout.
constexpr unsigned kFirstGmPercussionKey = 35;
constexpr unsigned kLastGmPercussionKey = 81;
constexpr std::size_t kGmPercussionKeys = kLastGmPercussionKey - kFirstGmPercussionKey + 1;

// The percussion names of keys 35 to 81, in key order.
extern const std::array<std::string_view, kGmPercussionKeys> kGmPercussionNames;

}  // namespace tavrin
