#pragma once

#include <string_view>

namespace tavrin {

// Standard error, where a program reports problems apart from its output.
// The bytes go out as they are; a stream that cannot be written to is
// given up silently, as there is nowhere left to report to.
void writeStandardError(std::string_view bytes);

}  // namespace tavrin
