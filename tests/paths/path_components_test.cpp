#include "paths/path_components.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// The name of the file a path names, with and without drives: a drive
// relative path ("Z:bank.pcg") names bank.pcg in drive Z's current
// directory, where there are drives; elsewhere the colon is a letter.
TEST(PathComponents, TheFileNameIsWhatFollowsTheLastSeparatorAndTheDrive) {
    const struct Case {
        std::string_view path;
        std::string_view withDrives;
        std::string_view withoutDrives;
    } cases[] = {
        {"bank.pcg", "bank.pcg", "bank.pcg"},
        {"Z:x3demo.pcg", "x3demo.pcg", "Z:x3demo.pcg"},
        {"z:x3demo", "x3demo", "z:x3demo"},
        {"C:\\banks\\a.pcg", "a.pcg", "a.pcg"},
        {"C:/banks/a.pcg", "a.pcg", "a.pcg"},
        {"dir/Z:x.pcg", "Z:x.pcg", "Z:x.pcg"},  // only a path's start is a drive
        {"foo:/bank.pcg", "bank.pcg", "bank.pcg"},
        {"1:x.pcg", "1:x.pcg", "1:x.pcg"},      // a drive is a letter
        {"\\\\server\\share\\b.pcg", "b.pcg", "b.pcg"},
        {"C:", "", "C:"},
        {"dir/", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileNameOf(c.path, true), c.withDrives) << c.path;
        EXPECT_EQ(fileNameOf(c.path, false), c.withoutDrives) << c.path;
    }
}

}  // namespace
}  // namespace tavrin
