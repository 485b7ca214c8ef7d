#pragma once

#include <string_view>

namespace tavrin {

// The longest path the converter accepts, in bytes as formed from the argument.
constexpr std::size_t kLongestPath = 129;

// Whether path is a file name the converter accepts: no control character,
// none of * ? + , : ; < = > [ ] " |, no component but "." and ".." with two
// or more dots, at most kLongestPath bytes. With drive designators, a
// leading "X:" is allowed, and a network share's server and share names
// ("\\server\share\...") may hold dots. Several of these characters would also break the
// .ins file, where the base name is part of section names.
bool isAcceptableName(std::string_view path, bool driveDesignators);

}  // namespace tavrin
