#pragma once

#include <string>

#include "ins/ins_writer.h"

namespace tavrin {

// ROMDEFS.INS, the companion file that every converted file asks to be
// loaded first: it defines the sets that converted files refer to and do not
// define (the card, GM and ROM drum banks, the patch set of every other
// bank, the note name sets of the ROM kits and the controller set), and the
// workstation on its own as the instrument "Korg X3". Written in the
// converted files' conventions, from the tables they are written from.
void writeRomDefinitions(InsWriter& out);

// The whole file as bytes in memory.
std::string romDefinitionsBytes();

}  // namespace tavrin
