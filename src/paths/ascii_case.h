#pragma once

#include <cstddef>
#include <string_view>

namespace tavrin {

// Folds a to z to A to Z and leaves every other byte as it is: the only
// case folding the converter knows, whatever the system's locale.
constexpr char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether two names are the same but for the case of a to z.
constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    }
    return true;
}

}  // namespace tavrin
