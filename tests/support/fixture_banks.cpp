#include "support/fixture_banks.h"

#include <gtest/gtest.h>

#include "bank/bank_reader.h"
#include "example_bank.h"
#include "support/memory_file.h"

namespace tavrin::testing {
namespace {

BankDescription edgesBank() {
    BankDescription bank;
    bank.unreadFill = 0xa5;  // a byte read from a wrong place shows
    for (std::size_t p = 0; p < kPrograms; ++p) bank.programs[p].name = "Program";

    // Modes: plain, double, drum, and values the workstation does not define.
    bank.programs[0] = {"Grand Pno ", kPlainMode, 0};
    bank.programs[1] = {"Pno&Str   ", kDoubleMode, 0};
    bank.programs[2] = {"Unknown 3 ", 3, 0};
    bank.programs[3] = {"Unknown FF", 255, 0};
    bank.programs[4] = {"Double K9 ", kDoubleMode, 9};  // a kit byte alone makes no drum program

    // Name bytes: 127 and control bytes become blanks, 128 to 255 stay.
    bank.programs[10].name = std::string(10, '\x7f');
    bank.programs[11].name = std::string("Line\r\nFeed", 10);
    bank.programs[12].name = std::string("\0Nul\tTab\x1f\x01", 10);
    bank.programs[13].name = "Caf\xe9 \x80\xff\xfe\xa0\x9b";
    bank.programs[14].name = "[Korg X3]";

    // Drum programs in both banks, with kit bytes of every group.
    const std::pair<int, std::uint8_t> drums[] = {
        {5, 0},   {6, 1},   {7, 2},    {8, 3},   {20, 4},  {21, 5},   {22, 6},  {23, 7},
        {30, 8},  {31, 9},  {32, 10},  {33, 11}, {34, 12}, {35, 13},  {36, 14}, {37, 15},
        {38, 16}, {99, 0},  {100, 3},  {112, 9}, {150, 255}, {198, 15}, {199, 1},
    };
    for (const auto& [program, kit] : drums) {
        bank.programs[program].mode = kDrumMode;
        bank.programs[program].kit = kit;
        bank.programs[program].name = "Drums K" + std::to_string(kit);
    }

    // Entries are {sound, key}; the rest of each kit holds sound 0 on key 0.
    bank.kits[0] = {
        {1, 36}, {15, 38}, {49, 42}, {1, 36}, {11, 36},  // a later entry on a key wins
        {164, 127}, {0, 60}, {2, 128}, {3, 255},         // keys above 127 assign nothing
        {165, 70}, {200, 71}, {255, 72},                 // sounds past the table
    };
    bank.kits[1] = {{57, 51}, {41, 49}, {59, 47}, {60, 45}, {37, 37}};  // not in key order
    for (unsigned e = 0; e < kKitEntries; ++e) {  // a full kit, 60 keys from 24 on
        bank.kits[2].push_back(KitEntry{static_cast<std::uint8_t>(100 + e),
                                        static_cast<std::uint8_t>(24 + e)});
    }
    // Kit B2 stays empty: its one line is key 0 with "No Assign ".

    // Combination names follow the rules of program names.
    for (std::size_t c = 0; c < kCombinations; ++c) bank.combinations[c] = "Combi";
    bank.combinations[0] = "Piano&Str ";
    bank.combinations[1] = "";  // all blank: shown by its label
    bank.combinations[2] = "<\"Tab\t'>\x7f&";
    bank.combinations[3] = "Caf\xe9 \x80\xff\x81\xa0\x9b";
    bank.combinations[4] = "a=b [x];//";
    bank.combinations[99] = "Last of A ";
    bank.combinations[100] = "First of B";
    bank.combinations[199] = std::string("\0End\r\n", 6);
    return bank;
}

BankDescription shortBank() {
    BankDescription bank;
    for (std::size_t p = 0; p < kPrograms; ++p) {
        bank.programs[p] = {"Short " + std::to_string(p), kDrumMode, 1};
    }
    // The file ends in the middle of B41's name: the rest of its name reads
    // as zeros, every program as plain on kit 0, every kit entry as sound 0
    // on key 0.
    bank.size = 88 + 341 * 10 + 4;
    return bank;
}

}  // namespace

std::vector<FixtureBank> fixtureBanks() {
    return {
        {"x3demo", exampleBank()},
        {"edges", edgesBank()},
        {"short", shortBank()},
    };
}

BankImage imageOf(const BankDescription& bank) {
    MemoryFile file(bankBytes(bank));
    BankImage image;
    EXPECT_TRUE(readBankImage(file, image).ok());
    return image;
}

}  // namespace tavrin::testing
