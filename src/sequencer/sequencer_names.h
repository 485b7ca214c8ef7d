#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bank/bank_image.h"

// What a sequencer of today is told about a bank: the banks of programs the
// workstation can select, each with the bank select values that choose it,
// and the note name lists of the drum kits. The MIDI Name Document and the
// REAPER files are both written from it, so that they name the same banks,
// select values, programs and keys. Every text is UTF-8.
namespace tavrin {

struct NoteName {
    unsigned key;      // 0 to 127
    std::string name;  // without trailing blanks
};

struct NoteNameList {
    std::string name;
    std::vector<NoteName> notes;  // in ascending order of key
};

// How the .ins file marks a program of the bank's own banks A and B.
enum class ProgramMark { None, Double, Drum };

struct SequencerProgram {
    unsigned programChange;   // 0 to 127
    std::string number;       // as the workstation labels it: "A00", "C42", "GM-001", "GM-129"
    std::string name;         // never empty: the program's name, or its label where it has none
    std::string entry;        // the program in a list of programs: "@ A94 Rock Kit", "C42"
    ProgramMark mark = ProgramMark::None;
    std::string noteList;     // the note name list of the kit a drum program plays; empty for none
};

struct SequencerBank {
    std::string name;  // "Bank A"
    unsigned msb;      // bank select, control change 0
    unsigned lsb;      // and control change 32
    bool rom;          // the workstation's own sounds, which no bank file changes
    std::vector<SequencerProgram> programs;  // in ascending order of program change
};

struct SequencerNames {
    // Banks A and B, the card banks C and D, the GM bank and the ROM drum kits.
    std::vector<SequencerBank> banks;
    // The bank's combinations: "Combi A" and "Combi B", selected with the
    // same bank select values as banks A and B once the workstation is in
    // Combination mode. Numbered "A00" to "B99"; each entry is the number
    // and the name ("A00 Piano&Str", or "A00" alone for a blank name).
    std::vector<SequencerBank> combinationBanks;
    // The bank's kits that assign a key, then the eight GM kits; every
    // program's noteList is one of them.
    std::vector<NoteNameList> noteLists;
};

// parts: what the bank's source held. Without its kits the note name lists
// are the GM kits' alone; without its combinations there are no
// combination banks.
SequencerNames sequencerNames(const BankImage& image, const BankParts& parts = {});

// The kits that have a file of their own in the formats that give each kit
// one (drum maps, pitch lists): with bankKits the bank's four, A1 to B2,
// whether or not they assign a key, and with gmKits the eight GM kits after
// them.
std::vector<NoteNameList> drumKitLists(const BankImage& image, bool bankKits, bool gmKits);

// A file a format gives one kit: its name and its bytes.
struct KitFile {
    std::string name;  // "<stem> Kit A1.drm", the stem as the system gave it
    std::string bytes;
};

// One file for each of the kits, as drumKitLists gives them, each written
// by write and named "<stem> <kit><ending>": "x3demo Kit A1.drm",
// "x3demo GM-129 GM Kit.pitchlist".
std::vector<KitFile> kitFiles(const std::vector<NoteNameList>& kits, std::string_view stem,
                              std::string_view ending,
                              std::string (*write)(const NoteNameList& kit, std::string_view stem));

// The workstation's modes, as its mode change message names them.
constexpr std::uint8_t kCombinationMode = 0x00;
constexpr std::uint8_t kProgramMode = 0x02;

// The mode change message, F0 42 3n 35 4E mm 00 F7: Korg, n the global MIDI
// channel less one (0 to 15), the X series' model byte, the function, the mode.
using ModeChangeMessage = std::array<std::uint8_t, 8>;
constexpr std::size_t kModeChangeChannelByte = 2;  // where 3n is
ModeChangeMessage modeChangeMessage(unsigned channel, std::uint8_t mode);

// Kit k of the bank (A1, A2, B1, B2): "Kit A1" and the names of its keys,
// from the key map the .ins file writes. A kit whose entries all lie on
// keys above 127 names no key.
NoteNameList bankKitNotes(const BankImage& image, std::size_t k);

}  // namespace tavrin
