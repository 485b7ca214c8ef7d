#include "names/name_text.h"

#include <array>

namespace tavrin {

const std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

namespace {

void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character of one byte of the bank; a blank for the bytes that show none.
char32_t bankCharacter(std::uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F) return U' ';
    if (byte < 0x80 || byte >= 0xA0) return byte;
    const char32_t c = kCp1252High[byte - 0x80];
    return c == 0 ? U' ' : c;
}

// A character that XML allows but that shows nothing (control characters),
// or one that XML does not allow, becomes a blank.
char32_t shownCharacter(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFFFE || c == 0xFFFF) return U' ';
    return c;
}

}  // namespace

Utf8Character firstUtf8Character(std::string_view bytes) {
    if (bytes.empty()) return {};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {lead, 1};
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
    char32_t c = lead & form->bits;
    if (bytes.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if ((byte & 0xC0) != 0x80) return {};
        c = (c << 6) | (byte & 0x3F);
    }
    if (c < form->least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {c, length};
}

std::string bankText(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) appendUtf8(text, bankCharacter(byte));
    return text;
}

std::string fileNameText(std::string_view name) {
    std::string text;
    while (!name.empty()) {
        const Utf8Character decoded = firstUtf8Character(name);
        if (decoded.length == 0) {
            appendUtf8(text, bankCharacter(static_cast<std::uint8_t>(name[0])));
            name.remove_prefix(1);
        } else {
            appendUtf8(text, shownCharacter(decoded.c));
            name.remove_prefix(decoded.length);
        }
    }
    return text;
}

std::string withoutTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string xmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string xmlAttribute(std::string_view name, std::string_view value) {
    // Appended piece by piece: g++ 12 misreports a chain of + here under
    // optimisation (-Wrestrict).
    std::string text = " ";
    text.append(name).append("=\"").append(xmlEscaped(value)).append("\"");
    return text;
}

std::string xmlAttribute(std::string_view name, unsigned value) {
    return xmlAttribute(name, std::to_string(value));
}

}  // namespace tavrin
