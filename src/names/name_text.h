#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Names as the sequencers of today show them, in UTF-8. The bank's names are
// bytes: a control byte (0 to 31) or 127 becomes a blank, as in the .ins
// file; bytes 128 to 255 become the characters that code page 1252 gives
// them, which is how a sequencer on Windows shows the .ins file, and the five
// bytes that code page leaves unassigned become blanks.
namespace tavrin {

// Code page 1252 from 0x80 to 0x9F; 0 where it assigns no character. From
// 0xA0 on it agrees with Unicode.
extern const std::array<char32_t, 32> kCp1252High;

// The code point of the UTF-8 sequence at the start of bytes and its
// length, or length 0 when the sequence is not valid UTF-8 (overlong, a
// surrogate, past U+10FFFF, cut short).
struct Utf8Character {
    char32_t c = 0;
    std::size_t length = 0;
};
Utf8Character firstUtf8Character(std::string_view bytes);

// The text of bytes taken from the bank.
std::string bankText(std::span<const std::uint8_t> bytes);

// The text of a file name as the system gave it: UTF-8 where it is valid
// UTF-8 (as on Linux), each other byte by the rule of bankText (as the ANSI
// code page of Windows has it). Control characters, and the two code points
// that XML does not allow (U+FFFE, U+FFFF), become blanks.
std::string fileNameText(std::string_view name);

// The text with the blanks at its end removed.
std::string withoutTrailingBlanks(std::string_view text);

// The text with &, <, >, " and ' written as XML's entities, for element
// content and quoted attribute values alike.
std::string xmlEscaped(std::string_view text);

// An XML attribute as it follows an element's name: a blank, then
// name="value", the value escaped.
std::string xmlAttribute(std::string_view name, std::string_view value);
std::string xmlAttribute(std::string_view name, unsigned value);

}  // namespace tavrin
