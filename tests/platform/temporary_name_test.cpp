#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

TEST(TemporaryName, FitsWhereverTheTargetsNameFits) {
    struct Case {
        std::string target;
        std::string stem;
    };
    const Case cases[] = {
        {"bank.ins", "bank.ins."},
        {"dir/bank.ins", "dir/bank.ins."},
        {"C:bank.ins", "C:bank.ins."},
        {"dir\\bank.ins", "dir\\bank.ins."},
        // 248 bytes and the 7 make 255: as it is.
        {"d/" + std::string(248, 'a'), "d/" + std::string(248, 'a') + "."},
        // 249 and 255 bytes: cut to 248.
        {"d/" + std::string(249, 'a'), "d/" + std::string(248, 'a') + "."},
        {"d/" + std::string(255, 'b'), "d/" + std::string(248, 'b') + "."},
        // A two-byte character across the cut is left out whole.
        {"d/" + std::string(247, 'a') + "\xc3\xa9" + "zz",
         "d/" + std::string(247, 'a') + "."},
        // The directory's length does not count.
        {std::string(300, 'x') + "/bank.ins", std::string(300, 'x') + "/bank.ins."},
    };
    for (const Case& c : cases) {
        const std::string stem = temporaryStem(c.target);
        EXPECT_EQ(stem, c.stem) << c.target.size();
        const std::size_t name = stem.size() - (stem.find_last_of("/\\:") + 1);
        EXPECT_LE(name + 6, kLongestName);
    }
}

}  // namespace
}  // namespace tavrin
