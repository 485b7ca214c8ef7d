#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "bank/bank_image.h"
#include "ins/ins_writer.h"
#include "ins/ins_progress.h"

namespace tavrin {

// For each key, the 10-character name of the drum sound on it, if any.
using KeyMap = std::array<std::optional<std::string_view>, kKeys>;

// Applies a kit's entries in order, so the last entry on a key wins. An
// entry whose key is above 127 assigns nothing; a sound number past the
// table is named "Sound " and its number.
KeyMap buildKeyMap(const Kit& kit);

// The note name part: its heading lines, then kits A1, A2, B1 and B2,
// telling progress before each kit.
void writeNoteNameSections(InsWriter& out, const BankImage& image, std::string_view baseName,
                           InsProgress& progress);

}  // namespace tavrin
