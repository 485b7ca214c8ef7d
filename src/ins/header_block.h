#pragma once

#include <string_view>

#include "ins/ins_writer.h"

namespace tavrin {

// The comment block that opens the file, up to the ".Patch Names" heading.
void writeHeaderBlock(InsWriter& out, std::string_view baseName, std::string_view dateText);

// The block's lines that every file made for a bank shares: the credit,
// the contact and the creation line (lines 1 to 3; what follows the base
// name on line 3, such as ", Combinations", is fileKind), then the example
// banks and the note about ROMDEFS.INS between separators.
void writeHeaderOpening(InsWriter& out, std::string_view baseName, std::string_view dateText,
                        std::string_view fileKind = {});

}  // namespace tavrin
