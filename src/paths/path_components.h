#pragma once

#include <string_view>
#include <vector>

namespace tavrin {

// Both "/" and "\" separate the components of a path, on every system, as
// users of the original DOS program typed them.
constexpr bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

// 2 when the path starts with a drive designator such as "C:" and the
// system has them, otherwise 0.
constexpr std::size_t driveDesignatorLength(std::string_view path, bool driveDesignators) {
    const bool letter = !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') ||
                                          (path[0] >= 'a' && path[0] <= 'z'));
    return driveDesignators && letter && path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// The components between separators, empty ones included: "/a//b" gives
// "", "a", "", "b".
inline std::vector<std::string_view> pathComponents(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isPathSeparator(path[i])) {
            components.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return components;
}

}  // namespace tavrin
