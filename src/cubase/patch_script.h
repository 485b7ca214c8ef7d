#pragma once

#include <string>
#include <string_view>

#include "bank/bank_image.h"

// The patch name script of a bank, for the MIDI Device Manager of Cubase
// and Nuendo: the plain text form Steinberg documents for MIDI devices,
// which the program turns into a device with its banks and programs.
namespace tavrin {

// What the script's file name adds to the stem. No other file of a bank
// ends so (REAPER's kit maps end " Kit A1.txt" and so on), so no stem's
// script can overwrite another stem's file of another kind.
constexpr std::string_view kPatchScriptEnding = " Cubase.txt";

// "<stem> Cubase.txt", the stem as the system gave it.
std::string patchScriptFileName(std::string_view stem);

// The script, in code page 1252 with CR LF line ends: the header (the
// device "X3 <stem>" of manufacturer Korg, the script "Korg X3 <stem>" of
// version version), bank select sent MSB first, and a first mode, the one
// of every channel, that holds every bank of sequencerNames as a group,
// each program with its bank select values and program change, named by
// its entry ("@ A94 Rock Kit"), and each drum program followed by the
// names of its kit's keys as its note name list gives them ("[k 36]Kick"),
// as the drum maps name them; then a second mode, "X3 <stem>
// Combinations", that holds the combination banks as groups. stem: the
// bank file's name without ".pcg", as the system gave it; version: the
// version of the program that made the script.
// parts: what the bank's source held; without combinations there is no
// second mode, without the kits no key of the bank's kits is named.
std::string patchNameScript(const BankImage& image, std::string_view stem,
                            std::string_view version, const BankParts& parts = {});

}  // namespace tavrin
