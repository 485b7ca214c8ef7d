#pragma once

#include <string>
#include <string_view>

// The names by which the instrument section refers to the sections before
// it, and the lines that set the parts of the file apart. A section's
// heading is its name in brackets.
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

// "; " and a run of "-": the comment line that sets the parts of the file
// apart (75 dashes in the header block, 70 before the later parts).
inline std::string separatorLine(std::size_t dashes) { return "; " + std::string(dashes, '-'); }

}  // namespace tavrin
