#include "cubase/script_text.h"

#include <array>
#include <cstdint>

namespace tavrin {
namespace {

// The characters code page 1252 gives bytes 0x80 to 0x9F, in byte order; 0
// where it gives none. From 0xA0 on the code page agrees with Unicode.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

constexpr char kUnknown = '?';

// One character of the text: its code point and how many bytes it took, or
// nothing for a byte that does not begin a well-formed UTF-8 sequence.
struct Character {
    char32_t c = 0;
    std::size_t length = 1;
    bool valid = false;
};

Character nextCharacter(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1, true};
    // The lead byte gives the length, its own bits of the code point, and
    // the least code point that needs that length.
    struct Form {
        unsigned char first, last;
        std::size_t length;
        unsigned char bits;
        char32_t least;
    };
    static constexpr Form kForms[] = {
        {0xC2, 0xDF, 2, 0x1F, 0x80},
        {0xE0, 0xEF, 3, 0x0F, 0x800},
        {0xF0, 0xF4, 4, 0x07, 0x10000},
    };
    const Form* form = nullptr;
    for (const Form& f : kForms) {
        if (lead >= f.first && lead <= f.last) form = &f;
    }
    if (form == nullptr) return {};
    const std::size_t length = form->length;
    const char32_t least = form->least;
    char32_t c = lead & form->bits;
    if (text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return {};
        c = (c << 6) | (byte & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {c, length, true};
}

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
        const Character next = nextCharacter(utf8);
        text += next.valid ? scriptCharacter(next.c) : kUnknown;
        utf8.remove_prefix(next.length);
    }
    return text;
}

}  // namespace tavrin
