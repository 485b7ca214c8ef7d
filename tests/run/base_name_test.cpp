#include "run/base_name.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

struct BaseNameCase {
    const char* commandTail;
    const char* baseName;  // "" for the usage end
};

// Letters are upper-cased, blanks trimmed, and the extension of the last
// path component removed; a name that leaves nothing to look for is usage.
const BaseNameCase kCases[] = {
    {"bank", "BANK"},
    {"  bank.pcg  ", "BANK"},
    {"bank.old.pcg", "BANK.OLD"},
    {"bank.", "BANK"},
    {"my bank", "MY BANK"},
    {"My  Bank.PCG", "MY  BANK"},
    {"..\\bank", "..\\BANK"},
    {"../banks/x3.pcg", "../BANKS/X3"},
    {"old.dir/bank", "OLD.DIR/BANK"},
    {"old.dir\\bank", "OLD.DIR\\BANK"},
    {"/home/me/Banks/x3.pcg", "/HOME/ME/BANKS/X3"},
    {"\tbank", "\tBANK"},  // only blanks are trimmed
    {"bank\t", "BANK\t"},
    {"\xe4rger.pcg", "\xe4RGER"},  // bytes above 127 stay as they are
    {"", ""},
    {"     ", ""},
    {".pcg", ""},
    {"  .pcg", ""},
    {".", ""},
    {"..", ""},
    {"...", ""},
    {"..pcg", ""},
    {"dir/", ""},
    {"dir\\", ""},
    {"dir/.pcg", ""},
    {"dir/..", ""},
    {"dir/.", ""},
};

TEST(BaseName, FollowsTheArgumentRules) {
    for (const BaseNameCase& c : kCases) {
        EXPECT_EQ(deriveBaseName(c.commandTail), c.baseName) << "argument \"" << c.commandTail << '"';
    }
}

}  // namespace
}  // namespace tavrin
