#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bank/bank_image.h"
#include "sequencer/sequencer_names.h"

// Studio One's pitch name lists (".pitchlist") for the kits a bank plays,
// which name the keys in its piano roll and drum editor.
namespace tavrin {

using PitchListFile = KitFile;  // "<stem> Kit A1.pitchlist"

// The pitch name list of a kit, in the XML Studio One writes (UTF-8 with a
// byte order mark): the list titled "X3 <stem> <kit>", then one pitch name
// for each key the kit names, in the order of the keys. stem: the bank
// file's name without ".pcg", as the system gave it.
std::string pitchList(const NoteNameList& kit, std::string_view stem);

// The pitch name lists of kits, as drumKitLists gives them:
// "<stem> Kit A1.pitchlist" ..., "<stem> GM-129 GM Kit.pitchlist" ...
std::vector<PitchListFile> pitchListFiles(const std::vector<NoteNameList>& kits,
                                          std::string_view stem);

}  // namespace tavrin
