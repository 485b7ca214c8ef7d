#pragma once

#include <string>
#include <string_view>

#include "bank/bank_image.h"

namespace tavrin {

// A MIDI Name Document (".midnam", the MIDI Manufacturers Association's XML
// format, version 1.0) for a bank: the workstation as manufacturer "Korg",
// model "X3 " + stem; two device modes, each entered by the workstation's
// mode change message and giving all 16 channels one channel name set:
// "Program" with the banks of sequencerNames, "Combination" with its
// combination banks, each bank selected by control changes 0 and 32; the
// note name lists of the kits, which drum programs use; and the controller
// names. stem: the bank file's name without
// ".pcg", as the system gave it. author: the program that made the document.
// parts: what the bank's source held; without combinations there is no
// Combination mode, without kits no note name list of the bank's kits.
std::string midnamDocument(const BankImage& image, std::string_view stem,
                           std::string_view author, const BankParts& parts = {});

}  // namespace tavrin
