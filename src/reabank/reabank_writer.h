#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank_image.h"

// The files REAPER reads for a bank: a bank file for ReaControlMIDI, which
// selects and names the programs, and for each kit of the bank a note name
// map for the MIDI editor, which names the keys.
namespace tavrin {

// A ".reabank" file: for each bank of sequencerNames a line "Bank MSB LSB
// name", then one line "program entry" per program; drum and double mode
// programs marked "@" and "*" as the .ins file marks them, each drum mode
// program after a comment that names the kit it plays. stem: the bank
// file's name without ".pcg", as the system gave it; author: the program
// that made the file; parts: what the bank's source held.
std::string reabankFile(const BankImage& image, std::string_view stem, std::string_view author,
                        const BankParts& parts = {});

// The bank file of the combinations, "Combi A" and "Combi B": a file of its
// own, as REAPER keys banks by their select values, which the combination
// banks share with program banks A and B.
std::string combinationReabankFile(const BankImage& image, std::string_view stem,
                                   std::string_view author);

// For each drum mode program of banks A and B, in order, what it plays:
// "A94 plays kit A1: mybank Kit A1.txt", naming the kit's note name map
// after stemText; or the workstation's own kit or a card kit, for which no
// map is written, or a kit of the bank that its source (a dump without its
// drum kits) did not hold: "A94 plays kit A1, which the dump did not hold:
// no note name map". stemText: the stem as the text should show it;
// parts: what the bank's source held.
std::vector<std::string> drumKitNotes(const BankImage& image, std::string_view stemText,
                                      const BankParts& parts = {});

// The note name map of kit k (A1, A2, B1, B2), in the form REAPER's MIDI
// editor loads and saves: a first line "# MIDI note/CC name map", then a
// line "key name" for each key the kit assigns.
std::string noteNameMap(const BankImage& image, std::size_t k);

}  // namespace tavrin
