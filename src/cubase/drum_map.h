#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bank/bank_image.h"
#include "sequencer/sequencer_names.h"

// Cubase's drum maps (".drm") for the kits a bank plays, which name the
// keys in the Drum Editor; the patch name script names them too, after
// each drum program.
namespace tavrin {

using DrumMapFile = KitFile;  // "<stem> Kit A1.drm"

// The drum map of a kit, in the XML Cubase writes: all 128 keys, each played
// on itself (input and output note the key), named as the kit names it or
// left without a name, in the order of the keys; the map named "X3 <stem>
// <kit>" ("X3 x3demo Kit A1"). stem: the bank file's name without ".pcg",
// as the system gave it.
std::string drumMap(const NoteNameList& kit, std::string_view stem);

// The drum maps of kits, as drumKitLists gives them: "<stem> Kit A1.drm" ...,
// "<stem> GM-129 GM Kit.drm" ...
std::vector<DrumMapFile> drumMapFiles(const std::vector<NoteNameList>& kits, std::string_view stem);

}  // namespace tavrin
