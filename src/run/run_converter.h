#pragma once

#include <string_view>

#include "platform/platform.h"

namespace tavrin {

// Exit statuses of a run.
constexpr int kExitConverted = 0;
constexpr int kExitFailed = 1;  // bank file missing or of the wrong kind, or a failure
constexpr int kExitUsage = 2;

// The whole run: forms the file names from the command tail (the words after
// the program's name, joined by single blanks), reads the bank file, writes
// the .ins file beside it and reports on the console. Returns the exit status.
int runConverter(std::string_view commandTail, Platform& platform);

}  // namespace tavrin
