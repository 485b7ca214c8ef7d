#include "ins/header_block.h"

#include <gtest/gtest.h>

#include "credits.h"
#include "support/lines.h"
#include "support/string_sink.h"

namespace tavrin {
namespace {

using testing::crlfLines;
using testing::StringSink;

std::string headerBlock(std::string_view baseName) {
    StringSink sink;
    InsWriter out(sink);
    writeHeaderBlock(out, baseName, "03-07-1995");
    EXPECT_TRUE(out.flush().ok());
    return sink.bytes();
}

TEST(HeaderBlock, WritesItsNineteenLines) {
    const std::string separator =
        "; ---------------------------------------------------------------------------";
    const std::vector<std::string> expected = {
        std::string(credits::kHeaderCredit),
        std::string(credits::kHeaderContact),
        "; File Created on 03-07-1995 For Korg X3 PCG file MYBANK",
        separator,
        std::string(credits::kHeaderArchive),
        separator,
        ";     Note: ROMDEFS.INS must be loaded first for all features to appear.",
        "; (You only need to load it once. - no need to re-install for each new bank.)",
        separator,
        "; Front of patch names        Back of Patch Names (combinations possible)",
        ";  * = 'Double Mode' Program   J--- Modulation Source Joystick",
        ";  @ = 'Drum Mode' Program     -S-- Modulation Source Value Slider",
        ";                              --A- Modulation Source After Touch",
        "; LEGEND:                      ---V Modulation Source VDA EG.",
        separator,
        "",
        ".Patch Names",
        "",
        "",
    };
    EXPECT_EQ(crlfLines(headerBlock("MYBANK")), expected);
    EXPECT_EQ(separator.size(), 77u);
}

TEST(HeaderBlock, LegendCodesStartInColumn32) {
    const std::vector<std::string> lines = crlfLines(headerBlock("MYBANK"));
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[10].find("J---"), 31u);
    EXPECT_EQ(lines[11].find("-S--"), 31u);
    EXPECT_EQ(lines[12].find("--A-"), 31u);
    EXPECT_EQ(lines[13].find("---V"), 31u);
}

TEST(HeaderBlock, CreditLinesBeginAsRequired) {
    EXPECT_EQ(credits::kHeaderCredit.substr(0, 12), "; Tavrin by ");
    EXPECT_EQ(credits::kHeaderContact.substr(0, 9), "; Ver 1.0");
    EXPECT_EQ(credits::kHeaderContact[9], ' ');
    EXPECT_EQ(credits::kHeaderArchive.substr(0, 20), ";     Check out the ");
    EXPECT_NE(credits::kHeaderArchive.find(" at "), std::string_view::npos);
    EXPECT_NE(credits::kHeaderArchive.find(" in "), std::string_view::npos);
}

TEST(HeaderBlock, LongBaseNameStaysOnOneLine) {
    const std::string baseName(40, 'B');
    const std::vector<std::string> lines = crlfLines(headerBlock(baseName));
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[2], "; File Created on 03-07-1995 For Korg X3 PCG file " + baseName);
    EXPECT_GT(lines[2].size(), 80u);
}

TEST(HeaderBlock, EveryLineEndsWithCrLfAndNothingFollows) {
    const std::string bytes = headerBlock("MYBANK");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::size_t crlf = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            ASSERT_LT(i + 1, bytes.size());
            ASSERT_EQ(bytes.substr(i, 2), "\r\n") << "at byte " << i;
            ++crlf;
            ++i;
        }
    }
    EXPECT_EQ(crlf, 19u);
}

}  // namespace
}  // namespace tavrin
