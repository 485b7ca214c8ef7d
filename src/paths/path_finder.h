#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tavrin {

struct FoundPaths {
    bool bankFound = false;
    std::string bank;    // the bank file, each component as it is on disk
    std::string output;  // the .ins file to write, beside the bank file
};

// Finds the bank file named by inputPath with the case of its letters as
// the file system has them: in each directory an exact match first,
// otherwise the first name in byte order that differs only in the case of
// ASCII letters. The output lies in the bank file's directory: an existing
// file there named like outputName (case aside) is the one replaced;
// otherwise the bank file's own stem gets ".ins". "." and ".." are taken as
// typed, and so is everything in a directory that may be searched but not
// listed.
Status findPaths(FileSystem& files, std::string_view inputPath, std::string_view outputName,
                 FoundPaths& found);

// The entry of names that stands for wanted, by the rule above; empty when none.
std::string matchName(const std::vector<std::string>& names, std::string_view wanted);

}  // namespace tavrin
