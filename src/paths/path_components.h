#pragma once

#include <string>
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

// The length of the volume a path starts on, on a system with drive
// designators: a drive ("C:") or a network share ("\\server\share", with
// either separator); 0 for a path on the current drive.
constexpr std::size_t volumeLength(std::string_view path, bool driveDesignators) {
    if (const std::size_t drive = driveDesignatorLength(path, driveDesignators)) return drive;
    if (!driveDesignators || path.size() < 2 || !isPathSeparator(path[0]) ||
        !isPathSeparator(path[1]))
        return 0;
    std::size_t i = 2;
    const std::size_t server = i;
    while (i < path.size() && !isPathSeparator(path[i])) ++i;
    if (i == server || i == path.size()) return 0;
    const std::size_t share = ++i;
    while (i < path.size() && !isPathSeparator(path[i])) ++i;
    return i == share ? 0 : i;
}

// directory/name; name alone in the current directory (an empty
// directory), and "C:name" in the current directory of a drive where the
// system has drives: elsewhere a ':' is a letter like any other.
inline std::string joinedPath(std::string_view directory, std::string_view name,
                              bool driveDesignators) {
    std::string path(directory);
    const bool bareDrive = driveDesignatorLength(path, driveDesignators) == path.size();
    if (!path.empty() && !isPathSeparator(path.back()) && !bareDrive) path += '/';
    path += name;
    return path;
}

// The name of the file a path names: what follows its last separator, and
// where the system has drives, what follows the drive of a path relative
// to that drive's current directory ("C:bank.pcg" is bank.pcg on drive C).
constexpr std::string_view fileNameOf(std::string_view path, bool driveDesignators) {
    std::size_t start = driveDesignatorLength(path, driveDesignators);
    for (std::size_t i = start; i < path.size(); ++i) {
        if (isPathSeparator(path[i])) start = i + 1;
    }
    return path.substr(start);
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
