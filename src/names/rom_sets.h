#pragma once

#include <array>
#include <string>
#include <string_view>

// The sets of the workstation itself, which every converted file refers to
// without defining them and which ROMDEFS.INS defines: the controller set,
// the patch name sets of the banks that no bank file holds, and the note
// name sets of the ROM kits (named after kRomKits).
namespace tavrin {

// The instrument of the workstation on its own, in ROMDEFS.INS.
constexpr std::string_view kWorkstationInstrumentName = "Korg X3";

// The controller set of every instrument.
constexpr std::string_view kControllerSetName = "Korg X3";

// A bank whose program names no bank file holds: its number as Patch[]
// lines write it, "*" for every bank that no other line names, and the name
// of its patch name set.
struct RomBank {
    std::string_view number;
    std::string_view setName;
};

constexpr RomBank kCardBankC = {"2", "Korg X3 Bank C (CART)"};
constexpr RomBank kCardBankD = {"3", "Korg X3 Bank D (CART)"};
constexpr RomBank kGmBank = {"7168", "Korg X3 Bank GM"};         // 56 x 128
constexpr RomBank kRomDrumBank = {"7936", "Korg X3 Rom Drums"};  // 62 x 128
constexpr RomBank kOtherBanks = {"*", "Korg X3"};

// In the order of the instrument's Patch[] lines.
constexpr std::array<RomBank, 5> kRomBanks = {kCardBankC, kCardBankD, kGmBank, kRomDrumBank,
                                              kOtherBanks};

// The note name set that a Key[] line names for a kit set name (from
// kitSetName or kRomKits).
inline std::string kitNoteSetName(std::string_view kitSetName) {
    return "Korg X3 " + std::string(kitSetName);
}

}  // namespace tavrin
