#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank_image.h"

// The one conversion in memory: the bytes of a bank file and its name in,
// the files for the sequencers out. Serves tavrin-export, the page in the
// browser, the fuzzer and the tests alike; it touches no disk or console.
namespace tavrin {

// Which files to make.
struct OutputFormats {
    bool ins = false;        // the CakeWalk instrument definition files: the bank's, as tavrin
                             // writes it, and one for the combinations
    bool midnam = false;     // a MIDI Name Document
    bool reaper = false;     // REAPER bank files, programs and combinations, and one note
                             // name map per kit
    bool cubase = false;     // a Cubase patch name script, and one drum map per kit
    bool studioone = false;  // one Studio One pitch name list per kit
    bool gmKits = false;     // drum maps and pitch name lists for the eight GM kits too

    static OutputFormats all() { return {true, true, true, true, true, false}; }
};

struct ConvertedFile {
    // A file name: the stem and the format's own ending, "x3demo.ins",
    // "x3demo Combi.ins", "x3demo.midnam", "x3demo.reabank", "x3demo Combi.reabank",
    // "x3demo Kit A1.txt" to "x3demo Kit B2.txt", "x3demo Cubase.txt", "x3demo Kit A1.drm",
    // "x3demo Kit A1.pitchlist".
    std::string name;
    std::string bytes;  // the whole file
};

// Why a bank gave no files.
enum class BankProblem {
    None,
    Empty,      // the file holds no byte
    WrongKind,  // it does not begin with "KORG5"
};

struct Conversion {
    BankProblem problem = BankProblem::None;
    std::array<std::uint8_t, 5> fileKind{};  // the first five bytes, 0 past the end
    BankImage image;                         // filled when there is no problem
    std::vector<ConvertedFile> files;        // in the order ins, midnam, reaper, cubase, studioone
    // With REAPER's files: which kit each drum program plays, as the bank
    // file's comments tell it ("A94 plays kit A1: x3demo Kit A1.txt").
    std::vector<std::string> drumKitNotes;
};

// stem: the bank file's name without its ".pcg" as it is on disk; the .ins
// file's base name is the stem with a to z in upper case, as tavrin forms it
// in the bank's own directory, with "[", "]", "=" and control characters,
// which tavrin refuses in a name, written as "(", ")", "-" and blanks. dateText: the .ins header's date, "MM-DD-YYYY".
// Only the places of the bank that a conversion reads need be present:
// bytes past the end of bank read as 0.
Conversion convertBank(std::span<const std::uint8_t> bank, std::string_view stem,
                       const OutputFormats& formats, std::string_view dateText);

// The first five bytes of a bank (fewer when it is shorter), for telling
// what a file of the wrong kind begins with: printable ASCII as it is, the
// backslash and any other byte as \xhh ("KORG4", "MThd\x00", "\x89PNG\x0d").
std::string fileKindText(std::span<const std::uint8_t> bank);

}  // namespace tavrin
