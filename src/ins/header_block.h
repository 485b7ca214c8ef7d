#pragma once

#include <string_view>

#include "ins/ins_writer.h"

namespace tavrin {

// The comment block that opens the file, up to the ".Patch Names" heading.
void writeHeaderBlock(InsWriter& out, std::string_view baseName, std::string_view dateText);

}  // namespace tavrin
