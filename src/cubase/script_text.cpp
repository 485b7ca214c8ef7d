#include "cubase/script_text.h"

#include <cstdint>

#include "names/name_text.h"

namespace tavrin {
namespace {

constexpr char kUnknown = '?';

// The byte of code page 1252 for a character that is neither a control
// character nor a bracket.
char cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c) return static_cast<char>(0x80 + i);
    }
    return kUnknown;
}

char scriptCharacter(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return ' ';
    if (c == U'[') return '(';
    if (c == U']') return ')';
    return cp1252Byte(c);
}

}  // namespace

std::string scriptText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Character next = firstUtf8Character(utf8);
        text += next.length != 0 ? scriptCharacter(next.c) : kUnknown;
        utf8.remove_prefix(next.length != 0 ? next.length : 1);
    }
    return text;
}

}  // namespace tavrin
