#include "run/base_name.h"

#include "paths/ascii_case.h"
#include "paths/path_components.h"

namespace tavrin {

std::string deriveBaseName(std::string_view commandTail, bool driveDesignators) {
    std::string name;
    for (const char c : commandTail) name += asciiUpper(c);
    // Only the blank counts here: a tab stays part of the name.
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);

    // A drive or network share alone names no file: "Z:" and "Z:.pcg" are
    // like "dir/" and ".pcg".
    std::size_t lastStart = volumeLength(name, driveDesignators);
    for (std::size_t i = lastStart; i < name.size(); ++i) {
        if (isPathSeparator(name[i])) lastStart = i + 1;
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot >= lastStart) name.resize(dot);

    const std::string_view last = std::string_view(name).substr(lastStart);
    if (last.empty() || last == "." || last == "..") return {};
    return name;
}

}  // namespace tavrin
