#include "run/name_rule.h"

#include <algorithm>

#include "run/path_components.h"

namespace tavrin {
namespace {

constexpr std::string_view kRefused = "*?+,:;<=>[]\"|";

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool isAcceptableName(std::string_view path, bool driveDesignators) {
    if (path.size() > kLongestPath) return false;
    if (driveDesignators && path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':')
        path.remove_prefix(2);
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || kRefused.find(c) != std::string_view::npos)
            return false;
    }
    for (const std::string_view component : pathComponents(path)) {
        if (component != "." && component != ".." &&
            std::count(component.begin(), component.end(), '.') >= 2)
            return false;
    }
    return true;
}

}  // namespace tavrin
