#pragma once

#include <string>
#include <string_view>

// The names by which the instrument section refers to the sections before
// it; a section's heading is its name in brackets.
namespace tavrin {

inline std::string patchSectionName(std::string_view baseName, char bankLetter) {
    return "Korg X3 " + std::string(baseName) + " Bank " + bankLetter;
}

inline std::string noteSectionName(std::string_view baseName, std::string_view kitLabel) {
    return "Korg X3 " + std::string(baseName) + " Kit " + std::string(kitLabel);
}

inline std::string instrumentName(std::string_view baseName) {
    return "Korg X3 PCG " + std::string(baseName);
}

inline std::string heading(const std::string& sectionName) { return "[" + sectionName + "]"; }

}  // namespace tavrin
