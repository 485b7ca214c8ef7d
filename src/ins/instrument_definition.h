#pragma once

#include <string_view>

#include "bank/bank_image.h"
#include "ins/ins_writer.h"

namespace tavrin {

// The instrument section that ends the file: the patch name set of each
// bank, the key map of each drum program, and which programs are drums.
void writeInstrumentDefinition(InsWriter& out, const BankImage& image, std::string_view baseName);

// The part's separator and heading, two empty lines, then the instrument's
// own heading and its controller set.
void writeInstrumentSectionStart(InsWriter& out, std::string_view instrument);

// The lines that every instrument of the workstation has, in the order they
// come in its section, so that ROMDEFS.INS writes them as converted files do:
// the controller set;
void writeControlLine(InsWriter& out);
// the patch name sets of the card, GM and ROM drum banks and of every other bank;
void writeRomBankLines(InsWriter& out);
// the key maps of the ROM kits;
void writeRomKitKeyLines(InsWriter& out);
// and the ROM drum bank as drums, the last line.
void writeRomDrumLine(InsWriter& out);

}  // namespace tavrin
