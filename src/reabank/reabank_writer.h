#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bank/bank_image.h"

// The files REAPER reads for a bank: a bank file for ReaControlMIDI, which
// selects and names the programs, and for each kit of the bank a note name
// map for the MIDI editor, which names the keys.
namespace tavrin {

// A ".reabank" file: for each bank of sequencerNames a line "Bank MSB LSB
// name", then one line "program entry" per program; drum and double mode
// programs marked "@" and "*" as the .ins file marks them. stem: the bank
// file's name without ".pcg", as the system gave it; author: the program
// that made the file.
std::string reabankFile(const BankImage& image, std::string_view stem, std::string_view author);

// The note name map of kit k (A1, A2, B1, B2), in the form REAPER's MIDI
// editor loads and saves: a first line "# MIDI note/CC name map", then a
// line "key name" for each key the kit assigns.
std::string noteNameMap(const BankImage& image, std::size_t k);

}  // namespace tavrin
