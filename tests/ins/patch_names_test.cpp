#include "ins/patch_names.h"

#include <gtest/gtest.h>

#include "support/recording_progress.h"
#include "support/ins_lines.h"

namespace tavrin {
namespace {

using testing::RecordingProgress;
using testing::linesWritten;

ProgramName nameOf(std::string_view text) {
    ProgramName name;
    name.fill(' ');
    for (std::size_t i = 0; i < text.size() && i < kNameLength; ++i)
        name[i] = static_cast<std::uint8_t>(text[i]);
    return name;
}

TEST(PatchNames, ModeMarkers) {
    const std::pair<std::uint8_t, std::string_view> cases[] = {
        {0, "   "}, {1, " * "}, {2, " @ "}, {3, "\xfe\xfe\xfe"}, {254, "\xfe\xfe\xfe"},
        {255, "\xfe\xfe\xfe"}};
    for (const auto& [mode, marker] : cases) EXPECT_EQ(modeMarker(mode), marker) << int(mode);
}

TEST(PatchNames, WrittenNameIsTenBytesWithoutControlBytes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Brass Sect", "Brass Sect"},
        {"Pad       ", "Pad       "},
        {"\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f", "          "},
        {std::string_view("Line\r\nFeed", 10), "Line  Feed"},
        {std::string_view("\0\x01\t\x1f\x1b[2J\0\0", 10), "     [2J  "},
        {"Caf\xe9 \x80\xff\xfe\xa0\x9b", "Caf\xe9 \x80\xff\xfe\xa0\x9b"},  // 128 to 255 stay
    };
    for (const auto& [stored, written] : cases) EXPECT_EQ(std::string_view(writtenName(nameOf(stored))), written);
}

TEST(PatchNames, WritesBothBanksWithOneDotEach) {
    BankImage image;
    for (ProgramName& name : image.programName) name = nameOf("Program");
    image.programName[0] = nameOf("Grand Pno");
    image.programName[7] = nameOf("Brass Sect");
    image.programMode[7] = kDrumMode;
    image.programKit[7] = 12;  // the marker follows the mode byte alone
    image.programMode[9] = kDoubleMode;
    image.programMode[10] = 3;
    image.programName[142] = nameOf("Pad");
    image.programMode[199] = kDrumMode;

    RecordingProgress progress;
    const std::vector<std::string> lines = linesWritten(
        [&](InsWriter& out) { writePatchNameSections(out, image, "MYBANK", progress); });

    EXPECT_EQ(progress.told, "bb");
    ASSERT_EQ(lines.size(), 203u);
    EXPECT_EQ(lines[0], "[Korg X3 MYBANK Bank A]");
    EXPECT_EQ(lines[1], "0=   A00 Grand Pno ");
    EXPECT_EQ(lines[8], "7= @ A07 Brass Sect");
    EXPECT_EQ(lines[10], "9= * A09 Program   ");
    EXPECT_EQ(lines[11], "10=\xfe\xfe\xfe" "A10 Program   ");
    EXPECT_EQ(lines[100], "99=   A99 Program   ");
    EXPECT_EQ(lines[101], "");
    EXPECT_EQ(lines[102], "[Korg X3 MYBANK Bank B]");
    EXPECT_EQ(lines[103], "0=   B00 Program   ");
    EXPECT_EQ(lines[145], "42=   B42 Pad       ");
    EXPECT_EQ(lines[202], "99= @ B99 Program   ");  // no empty line after bank B
}

}  // namespace
}  // namespace tavrin
