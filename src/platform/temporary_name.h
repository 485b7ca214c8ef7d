#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

// The longest file name that the file systems of today allow, in bytes
// (ext4, XFS, Btrfs, APFS; NTFS counts 255 characters).
constexpr std::size_t kLongestName = 255;

// How many characters a temporary output adds to its name: a "." and six
// characters that make it new.
constexpr std::size_t kTemporarySuffix = 7;

// The temporary output's path without its last six characters: target
// and ".", where that name still fits; for a longer target, its name is cut
// short at the start of a character to leave room for the seven, so that
// a temporary name fits wherever the target's does.
inline std::string temporaryStem(std::string_view target) {
    const std::size_t slash = target.find_last_of("/\\:");
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t nameEnd = target.size();
    if (nameEnd - nameStart + kTemporarySuffix > kLongestName) {
        nameEnd = nameStart + kLongestName - kTemporarySuffix;
        // Not in the middle of a UTF-8 sequence: its continuation bytes are 10xxxxxx.
        while (nameEnd > nameStart && (static_cast<unsigned char>(target[nameEnd]) & 0xC0) == 0x80)
            --nameEnd;
    }
    std::string stem(target.substr(0, nameEnd));
    stem += '.';
    return stem;
}

}  // namespace tavrin
