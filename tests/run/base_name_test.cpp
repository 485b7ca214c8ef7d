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

// Where a path may start with a drive or a network share, that volume alone
// names no file; where it may not, "Z:" is a name like any other, which the
// file name rules then refuse.
struct VolumeCase {
    const char* commandTail;
    const char* withDrives;
    const char* withoutDrives;
};

const VolumeCase kVolumeCases[] = {
    {"z:", "", "Z:"},
    {"Z:.pcg", "", "Z:"},
    {"z:bank", "Z:BANK", "Z:BANK"},
    {"Z:\\", "", ""},
    {"Z:\\x3.pcg", "Z:\\X3", "Z:\\X3"},
    {"\\\\server\\share", "", "\\\\SERVER\\SHARE"},
    {"//server/share.pcg", "", "//SERVER/SHARE"},
    {"\\\\server\\share\\", "", ""},
    {"\\\\files.lan\\banks\\x3.pcg", "\\\\FILES.LAN\\BANKS\\X3", "\\\\FILES.LAN\\BANKS\\X3"},
    {"\\\\server", "\\\\SERVER", "\\\\SERVER"},  // no share: a path from the root
};

TEST(BaseName, FollowsTheArgumentRules) {
    for (const BaseNameCase& c : kCases) {
        for (const bool drives : {false, true}) {
            EXPECT_EQ(deriveBaseName(c.commandTail, drives), c.baseName)
                << "argument \"" << c.commandTail << '"' << (drives ? " (drives)" : "");
        }
    }
    for (const VolumeCase& c : kVolumeCases) {
        EXPECT_EQ(deriveBaseName(c.commandTail, true), c.withDrives) << c.commandTail << " (drives)";
        EXPECT_EQ(deriveBaseName(c.commandTail, false), c.withoutDrives) << c.commandTail;
    }
}

}  // namespace
}  // namespace tavrin
