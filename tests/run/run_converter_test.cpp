#include "run/run_converter.h"

#include <gtest/gtest.h>

#include "credits.h"
#include "support/fake_platform.h"
#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::ScratchDirectory;

struct PromptCase {
    const char* what;
    bool interactive;
    std::string argument;
    std::string console;  // "<key>" where a key is awaited
    int exitStatus;
};

// Only a failure report waits for a key, and only with somebody at the
// terminal; the user errors never do.
TEST(RunConverter, OnlyAFailureAtATerminalWaitsForAKey) {
    ScratchDirectory dir;
    const std::string report = "\nBad file name in module TAVRIN   at address 0002:0001\n";
    const std::string banner = std::string(credits::kProgramVersion) +
                               std::string(credits::kBannerCredit) + "\n" +
                               std::string(credits::kBannerContact) + "\n" +
                               "This program creates CakeWalk Pro 3.0 .ins files for Korg X3.pcg files.\n";
    const PromptCase cases[] = {
        {"failure at a terminal", true, "bank.old.pcg",
         report + "\nHit any key to return to system<key>\n", kExitFailed},
        {"failure, redirected", false, "bank.old.pcg", report, kExitFailed},
        {"usage at a terminal", true, "", "usage Kelmor filename \n" + banner, kExitUsage},
        {"missing bank at a terminal", true, dir.path() + "/missing",
         "Sorry - I couldent find that file. (.pcg is assumed)\n\a" + banner, kExitFailed},
    };
    for (const PromptCase& c : cases) {
        FakeTerminal terminal(c.interactive);
        FakeClock clock;
        Platform platform{hostPlatform().files, terminal, clock};
        EXPECT_EQ(runConverter(c.argument, platform), c.exitStatus) << c.what;
        EXPECT_EQ(terminal.output, c.console) << c.what;
    }
}

}  // namespace
}  // namespace tavrin
