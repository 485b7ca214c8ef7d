#pragma once

#include <string>
#include <string_view>

#include "bank/bank_image.h"

namespace tavrin {

// The instrument definition file for the workstation in Combination mode:
// a header block in the style of the bank's own file, the patch name
// sections of combination banks A and B, and one instrument that selects
// them with the bank select values of program banks A and B. It names the
// controller set of ROMDEFS.INS, as the bank's own file does.
std::string combinationInsBytes(const BankImage& image, std::string_view baseName,
                                std::string_view dateText);

// "Korg X3 MYBANK Combi A", and the instrument "Korg X3 PCG MYBANK Combi".
std::string combinationSectionName(std::string_view baseName, char bankLetter);
std::string combinationInstrumentName(std::string_view baseName);

}  // namespace tavrin
