#include "ins/instrument_definition.h"

#include <gtest/gtest.h>

#include "names/kit_names.h"
#include "support/ins_lines.h"

namespace tavrin {
namespace {

using testing::linesWritten;

TEST(KitNames, NameTheSetOfEveryKitByte) {
    const std::pair<int, const char*> cases[] = {
        {0, "MYBANK Kit A1"},          {1, "MYBANK Kit A2"},
        {2, "MYBANK Kit B1"},          {3, "MYBANK Kit B2"},
        {4, "MYBANK Kit C1 (CARD)"},   {5, "MYBANK Kit C2 (CARD)"},
        {6, "MYBANK Kit D1 (CARD)"},   {7, "MYBANK Kit D2 (CARD)"},
        {8, "GM-129 GM Kit"},          {9, "GM-130 Power Kit"},
        {10, "GM-135 Dance Kit"},      {11, "GM-131 Analog Kit"},
        {12, "GM-132 Jazz Kit"},       {13, "GM-133 Brush Kit"},
        {14, "GM-136 Orchestra Kit"},  {15, "GM-134 Percussion Kit"},
    };
    for (const auto& [kitByte, name] : cases) {
        EXPECT_EQ(kitSetName(static_cast<std::uint8_t>(kitByte), "MYBANK"), name) << kitByte;
    }
    for (const int kitByte : {16, 17, 128, 255})
        EXPECT_FALSE(kitSetName(static_cast<std::uint8_t>(kitByte), "MYBANK")) << kitByte;
}

const std::vector<std::string> kOpening = {
    "",
    "; ----------------------------------------------------------------------",
    "",
    ".Instrument Definitions",
    "",
    "",
    "[Korg X3 PCG MYBANK]",
    "Control=Korg X3",
    "Patch[0]=Korg X3 MYBANK Bank A",
    "Patch[1]=Korg X3 MYBANK Bank B",
    "Patch[2]=Korg X3 Bank C (CART)",
    "Patch[3]=Korg X3 Bank D (CART)",
    "Patch[7168]=Korg X3 Bank GM",
    "Patch[7936]=Korg X3 Rom Drums",
    "Patch[*]=Korg X3",
};

const std::vector<std::string> kRomKitLines = {
    "Key[7936,0]=Korg X3 GM-129 GM Kit",
    "Key[7936,16]=Korg X3 GM-130 Power Kit",
    "Key[7936,24]=Korg X3 GM-135 Dance Kit",
    "Key[7936,25]=Korg X3 GM-131 Analog Kit",
    "Key[7936,32]=Korg X3 GM-132 Jazz Kit",
    "Key[7936,40]=Korg X3 GM-133 Brush Kit",
    "Key[7936,48]=Korg X3 GM-136 Orchestra Kit",
    "Key[7936,64]=Korg X3 GM-134 Percussion Kit",
};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

std::vector<std::string> instrumentLines(const BankImage& image) {
    return linesWritten([&](InsWriter& out) { writeInstrumentDefinition(out, image, "MYBANK"); });
}

TEST(InstrumentDefinition, BankWithoutDrumProgramsHasOnlyTheFixedLines) {
    BankImage image;
    image.programMode[3] = kDoubleMode;
    image.programKit[4] = 9;  // a kit byte alone makes no drum program
    image.programMode[150] = 7;
    EXPECT_EQ(instrumentLines(image), joined({kOpening, kRomKitLines, {"Drum[7936,*]=1"}}));
}

TEST(InstrumentDefinition, ListsDrumProgramsOfBothBanksInBankOrder) {
    BankImage image;
    const std::pair<int, int> drums[] = {{5, 0}, {17, 3}, {20, 4}, {30, 7}, {40, 8},
                                         {99, 15}, {100, 16}, {112, 9}, {150, 255}, {199, 2}};
    for (const auto& [program, kit] : drums) {
        image.programMode[program] = kDrumMode;
        image.programKit[program] = static_cast<std::uint8_t>(kit);
    }
    const std::vector<std::string> keyLines = {
        "Key[0,5]=Korg X3 MYBANK Kit A1",
        "Key[0,17]=Korg X3 MYBANK Kit B2",
        "Key[0,20]=Korg X3 MYBANK Kit C1 (CARD)",
        "Key[0,30]=Korg X3 MYBANK Kit D2 (CARD)",
        "Key[0,40]=Korg X3 GM-129 GM Kit",
        "Key[0,99]=Korg X3 GM-134 Percussion Kit",
        // B00 and B50 play no kit this file can name: no key map for them
        "Key[1,12]=Korg X3 GM-130 Power Kit",
        "Key[1,99]=Korg X3 MYBANK Kit B1",
    };
    const std::vector<std::string> drumLines = {
        "Drum[0,5]=1",  "Drum[0,17]=1", "Drum[0,20]=1", "Drum[0,30]=1", "Drum[0,40]=1",
        "Drum[0,99]=1", "Drum[1,0]=1",  "Drum[1,12]=1", "Drum[1,50]=1", "Drum[1,99]=1",
        "Drum[7936,*]=1",
    };
    EXPECT_EQ(instrumentLines(image), joined({kOpening, keyLines, kRomKitLines, drumLines}));
}

}  // namespace
}  // namespace tavrin
