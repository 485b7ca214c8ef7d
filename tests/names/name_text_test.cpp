#include "names/name_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin {
namespace {

std::string bankTextOf(const std::string& bytes) {
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    return bankText(data);
}

struct ByteCase {
    std::uint8_t byte;
    const char* text;  // UTF-8
};

// Every class of byte: control bytes and 127 to blanks, ASCII as it is,
// code page 1252's assigned and unassigned bytes from 0x80 to 0x9F, and the
// Latin-1 half.
const ByteCase kBytes[] = {
    {0x00, " "},  {0x09, " "},  {0x0A, " "},  {0x0D, " "},  {0x1B, " "},  {0x1F, " "},
    {0x20, " "},  {'A', "A"},   {'&', "&"},   {'<', "<"},   {'"', "\""},  {'~', "~"},
    {0x7F, " "},
    {0x80, "\u20AC"}, {0x81, " "},      {0x82, "\u201A"}, {0x83, "\u0192"}, {0x84, "\u201E"},
    {0x85, "\u2026"}, {0x86, "\u2020"}, {0x87, "\u2021"}, {0x88, "\u02C6"}, {0x89, "\u2030"},
    {0x8A, "\u0160"}, {0x8B, "\u2039"}, {0x8C, "\u0152"}, {0x8D, " "},      {0x8E, "\u017D"},
    {0x8F, " "},      {0x90, " "},      {0x91, "\u2018"}, {0x92, "\u2019"}, {0x93, "\u201C"},
    {0x94, "\u201D"}, {0x95, "\u2022"}, {0x96, "\u2013"}, {0x97, "\u2014"}, {0x98, "\u02DC"},
    {0x99, "\u2122"}, {0x9A, "\u0161"}, {0x9B, "\u203A"}, {0x9C, "\u0153"}, {0x9D, " "},
    {0x9E, "\u017E"}, {0x9F, "\u0178"},
    {0xA0, "\u00A0"}, {0xA9, "\u00A9"}, {0xBF, "\u00BF"}, {0xC0, "\u00C0"}, {0xE9, "\u00E9"},
    {0xFE, "\u00FE"}, {0xFF, "\u00FF"},
};

TEST(NameText, EachClassOfByteBecomesItsCharacter) {
    for (const ByteCase& c : kBytes) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(bankTextOf(std::string(1, static_cast<char>(c.byte))), c.text);
    }
}

// From 0xA0 on, code page 1252 is Unicode's Latin-1: two bytes of UTF-8,
// 0xC2 or 0xC3 and the byte's low six bits.
TEST(NameText, TheLatin1HalfIsTwoBytesOfUtf8) {
    for (unsigned byte = 0xA0; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const std::string expected = {static_cast<char>(byte < 0xC0 ? 0xC2 : 0xC3),
                                      static_cast<char>(0x80 | (byte & 0x3F))};
        EXPECT_EQ(bankTextOf(std::string(1, static_cast<char>(byte))), expected);
    }
}

TEST(NameText, ANameKeepsItsLengthInCharacters) {
    EXPECT_EQ(bankTextOf("Caf\xe9 \x80\xff\xfe\xa0\x9b"),
              "Caf\u00E9 \u20AC\u00FF\u00FE\u00A0\u203A");
    EXPECT_EQ(bankTextOf(std::string("Line\r\nFeed")), "Line  Feed");
    EXPECT_EQ(bankTextOf(std::string("\0Nul\tTab\x1f\x01", 10)), " Nul Tab  ");
}

struct FileNameCase {
    const char* name;
    std::string given;
    const char* text;
};

const FileNameCase kFileNames[] = {
    {"ASCII", "mybank", "mybank"},
    {"XML specials stay for the writer to escape", "a&b<c>d\"e'f", "a&b<c>d\"e'f"},
    {"UTF-8 as Linux gives it", "M\u00E9 B\u00E4nk \u266B", "M\u00E9 B\u00E4nk \u266B"},
    {"four-byte UTF-8", "\U0001F3B9 keys", "\U0001F3B9 keys"},
    {"code page 1252 as Windows gives it", "M\xe9 B\xe4nk \x80", "M\u00E9 B\u00E4nk \u20AC"},
    {"an unassigned byte", "a\x81z", "a z"},
    {"control characters", "tab\there\x7f" "del", "tab here del"},
    {"a C1 control in UTF-8", "a\xc2\x85z", "a z"},
    {"U+FFFE and U+FFFF, not allowed in XML", "a\xef\xbf\xbe\xef\xbf\xbfz", "a  z"},
    {"an overlong form is not UTF-8", "\xc0\xaf", "\u00C0\u00AF"},
    {"a surrogate is not UTF-8", "\xed\xa0\x80", "\u00ED\u00A0\u20AC"},
    {"a sequence cut short", "\xe2\x82", "\u00E2\u201A"},
    {"past U+10FFFF", "\xf4\x90\x80\x80", "\u00F4 \u20AC\u20AC"},
};

TEST(NameText, FileNamesAreUtf8WhereTheyAreAndCodePage1252ElseWhere) {
    for (const FileNameCase& c : kFileNames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileNameText(c.given), c.text);
    }
}

TEST(NameText, OnlyTrailingBlanksAreRemoved) {
    EXPECT_EQ(withoutTrailingBlanks("Pad       "), "Pad");
    EXPECT_EQ(withoutTrailingBlanks("  Pad  x  "), "  Pad  x");
    EXPECT_EQ(withoutTrailingBlanks("          "), "");
    EXPECT_EQ(withoutTrailingBlanks(""), "");
    EXPECT_EQ(withoutTrailingBlanks("Pad\u00A0"), "Pad\u00A0");  // a no-break space is no blank
}

TEST(NameText, TheFiveXmlSpecialCharactersAreEscaped) {
    EXPECT_EQ(xmlEscaped("&"), "&amp;");
    EXPECT_EQ(xmlEscaped("<"), "&lt;");
    EXPECT_EQ(xmlEscaped(">"), "&gt;");
    EXPECT_EQ(xmlEscaped("\""), "&quot;");
    EXPECT_EQ(xmlEscaped("'"), "&apos;");
    EXPECT_EQ(xmlEscaped("Pno&Str <\"Live\"> 'x' &amp;"),
              "Pno&amp;Str &lt;&quot;Live&quot;&gt; &apos;x&apos; &amp;amp;");
    EXPECT_EQ(xmlEscaped("Caf\u00E9"), "Caf\u00E9");
}

}  // namespace
}  // namespace tavrin
