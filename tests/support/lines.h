#pragma once

#include <string>
#include <vector>

namespace tavrin::testing {

// The lines of a file whose every line ends with CR LF; a last piece
// without its CR LF is returned as one more line, prefixed "MISSING CR LF: ".
inline std::vector<std::string> crlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back("MISSING CR LF: " + bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace tavrin::testing
