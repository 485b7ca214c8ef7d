#include "run/run_converter.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::ScratchDirectory;

struct PromptCase {
    bool interactive;
    const char* argument;
    std::string console;
};

// Only a failure report waits for a key, and only with somebody at the terminal.
TEST(RunConverter, FailureWaitsForAKeyOnlyAtATerminal) {
    const std::string report = "\nBad file name in module TAVRIN   at address 0002:0001\n";
    const PromptCase cases[] = {
        {true, "bank.old.pcg", report + "\nHit any key to return to system<key>\n"},
        {false, "bank.old.pcg", report},
    };
    for (const PromptCase& c : cases) {
        FakeTerminal terminal(c.interactive);
        FakeClock clock;
        Platform platform{hostPlatform().files, terminal, clock};
        EXPECT_EQ(runConverter(c.argument, platform), kExitFailed);
        EXPECT_EQ(terminal.output, c.console);
    }
}

TEST(RunConverter, UserErrorsDoNotWaitForAKey) {
    ScratchDirectory dir;
    FakeClock clock;
    for (const std::string& argument : {std::string(), dir.path() + "/missing"}) {
        FakeTerminal terminal(true);
        Platform platform{hostPlatform().files, terminal, clock};
        runConverter(argument, platform);
        EXPECT_EQ(terminal.output.find("<key>"), std::string::npos) << terminal.output;
        EXPECT_EQ(terminal.output.find("Hit any key"), std::string::npos) << terminal.output;
    }
}

}  // namespace
}  // namespace tavrin
