#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The argument with letters a to z upper-cased, blanks trimmed from both
// ends and the extension of its last path component removed: "  bank.pcg "
// gives BANK, "..\bank" gives ..\BANK. Empty when no file name is left:
// no argument, or a last component that is empty, "." or ".." once its
// extension is gone (".pcg", "dir/", "dir/.."). With drive designators, a
// leading drive or network share is not a component: "Z:" and
// "\\server\share" leave no file name either.
std::string deriveBaseName(std::string_view commandTail, bool driveDesignators);

}  // namespace tavrin
