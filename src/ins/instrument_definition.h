#pragma once

#include <string_view>

#include "bank/bank_image.h"
#include "ins/ins_writer.h"

namespace tavrin {

// The instrument section that ends the file: the patch name set of each
// bank, the key map of each drum program, and which programs are drums.
void writeInstrumentDefinition(InsWriter& out, const BankImage& image, std::string_view baseName);

}  // namespace tavrin
