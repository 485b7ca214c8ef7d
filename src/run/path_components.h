#pragma once

#include <string_view>
#include <vector>

namespace tavrin {

// Both "/" and "\" separate the components of a path, on every system, as
// users of the original DOS program typed them.
constexpr bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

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
