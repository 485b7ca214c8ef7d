#pragma once

namespace tavrin {

// Folds a to z to A to Z and leaves every other byte as it is: the only
// case folding the converter knows, whatever the system's locale.
constexpr char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace tavrin
