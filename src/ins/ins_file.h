#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bank/bank_image.h"
#include "ins/ins_progress.h"
#include "ins/ins_writer.h"

namespace tavrin {

// The whole instrument definition file of a bank: header block, patch name
// sections, note name sections and the instrument section, in that order.
// Stops after the first part in which a write failed; out.status() tells.
void writeInsFile(InsWriter& out, const BankImage& image, std::string_view baseName,
                  std::string_view dateText, InsProgress& progress);

// The same file as bytes in memory.
std::string insFileBytes(const BankImage& image, std::string_view baseName,
                         std::string_view dateText);

}  // namespace tavrin
