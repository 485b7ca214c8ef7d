#include "run/name_rule.h"

#include <algorithm>

#include "paths/path_components.h"

namespace tavrin {
namespace {

constexpr std::string_view kRefused = "*?+,:;<=>[]\"|";

}  // namespace

bool isAcceptableName(std::string_view path, bool driveDesignators) {
    if (path.size() > kLongestPath) return false;
    path.remove_prefix(driveDesignatorLength(path, driveDesignators));
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || kRefused.find(c) != std::string_view::npos)
            return false;
    }
    // A network server's name may hold dots: the rule is the file system's.
    path.remove_prefix(volumeLength(path, driveDesignators));
    for (const std::string_view component : pathComponents(path)) {
        if (component != "." && component != ".." &&
            std::count(component.begin(), component.end(), '.') >= 2)
            return false;
    }
    return true;
}

}  // namespace tavrin
