#include "run/name_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

struct NameCase {
    std::string path;
    bool acceptedWithoutDrives;
    bool acceptedWithDrives;
};

const NameCase kCases[] = {
    {"BANK.pcg", true, true},
    {"MY BANK.pcg", true, true},
    {"..\\BANK.pcg", true, true},
    {"../OLD.DIR/BANK.pcg", true, true},
    {"./BANK.pcg", true, true},
    {"/HOME/ME/BANK.pcg", true, true},
    {"\xe4RGER.pcg", true, true},
    {"BANK.OLD.pcg", false, false},
    {"OLD..DIR/BANK.pcg", false, false},
    {"BANK\t.pcg", false, false},
    {std::string("BA\0NK.pcg", 9), false, false},
    {"BANK\x1f.pcg", false, false},
    {"BANK\x7f.pcg", false, false},
    {"C:BANK.pcg", false, true},
    {"C:\\X3\\BANK.pcg", false, true},
    {"1:BANK.pcg", false, false},
    {"X3\\C:BANK.pcg", false, false},
    {"\\\\FILES.HOME.LAN\\BANKS\\BANK.pcg", false, true},  // a server's name may hold dots
    {"\\\\FILES.LAN\\OLD.BANKS.X\\BANK.pcg", false, true},
    {"\\\\SERVER\\BANKS\\OLD..DIR\\BANK.pcg", false, false},
    {std::string(125, 'A') + ".pcg", true, true},   // 129 bytes
    {std::string(126, 'A') + ".pcg", false, false},  // 130 bytes
};

TEST(NameRule, AcceptsAndRefusesNames) {
    for (const NameCase& c : kCases) {
        EXPECT_EQ(isAcceptableName(c.path, false), c.acceptedWithoutDrives) << c.path;
        EXPECT_EQ(isAcceptableName(c.path, true), c.acceptedWithDrives) << c.path << " (drives)";
    }
}

TEST(NameRule, RefusesEachReservedCharacter) {
    for (const char c : std::string("*?+,:;<=>[]\"|")) {
        const std::string path = std::string("BA") + c + "NK.pcg";
        EXPECT_FALSE(isAcceptableName(path, false)) << path;
        EXPECT_FALSE(isAcceptableName("C:" + path, true)) << path;
    }
}

}  // namespace
}  // namespace tavrin
