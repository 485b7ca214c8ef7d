#pragma once

#include <array>
#include <string_view>

#include "bank/bank_image.h"
#include "ins/ins_writer.h"
#include "ins/ins_progress.h"

namespace tavrin {

// The three bytes in front of a program's label that tell its mode.
std::string_view modeMarker(std::uint8_t mode);

// The program's 10 name bytes as they go into the file: control bytes and
// byte 127 become blanks, so that no name can end its line early.
// Held in place: writing one takes no memory.
struct WrittenName {
    std::array<char, kNameLength> bytes;
    operator std::string_view() const { return {bytes.data(), bytes.size()}; }
};
WrittenName writtenName(const ProgramName& name);

// The patch name sections of banks A and B, telling progress after each.
void writePatchNameSections(InsWriter& out, const BankImage& image, std::string_view baseName,
                            InsProgress& progress);

}  // namespace tavrin
