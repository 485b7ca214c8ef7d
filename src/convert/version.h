#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The project's version, "1.0.0", as CMakeLists.txt sets it.
std::string_view tavrinVersion();

// The program and its version, as the files for today's sequencers name
// their maker: "Tavrin 1.0.0".
std::string tavrinAuthor();

}  // namespace tavrin
