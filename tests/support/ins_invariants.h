#pragma once

#include <string>
#include <string_view>

#include "bank/bank_image.h"

namespace tavrin::testing {

struct InMemoryConversion {
    BankImage image;
    std::string ins;
    std::string progress;  // as a RecordingProgress keeps it
};

// Converts bank bytes without any file: reads them as a bank whatever their
// header says, and writes every section as a run would, for the base name
// FUZZ and a fixed date.
InMemoryConversion convertInMemory(std::string_view bank);

// What every converted file must be, whatever the bank held: CR LF after
// every line and nowhere else; no other control byte or byte 127; the
// sections in the file's order; 100 lines in each patch name section; at
// most 60 key lines in each kit, ascending; the Key and Drum lines naming exactly the
// drum programs (Key lines only those whose kit the file can name). Returns
// what is wrong, or an empty text.
std::string insInvariantViolation(const InMemoryConversion& conversion);

}  // namespace tavrin::testing
