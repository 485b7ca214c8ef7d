// Replays the fixture banks and every input the fuzzer ever found through
// the fuzzer's own checks, in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_bytes.h"
#include "support/fixture_banks.h"
#include "support/ins_invariants.h"

namespace tavrin {
namespace {

using testing::convertInMemory;
using testing::insInvariantViolation;

TEST(FuzzReplay, ReplayedInputsKeepTheInvariants) {
    for (const testing::FixtureBank& fixture : testing::fixtureBanks()) {
        const std::string bytes = bankBytes(fixture.bank);
        for (const std::size_t size : {bytes.size(), std::size_t{0}, std::size_t{4136}}) {
            EXPECT_EQ(insInvariantViolation(convertInMemory(bytes.substr(0, size))), "")
                << fixture.name << " cut to " << size << " bytes";
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(TAVRIN_FUZZ_REGRESSIONS)) {
        if (entry.path().filename() == "README.md") continue;
        const std::string bytes = testing::fileBytes(entry.path().string());
        EXPECT_EQ(insInvariantViolation(convertInMemory(bytes)), "") << entry.path().filename();
    }
}

}  // namespace
}  // namespace tavrin
