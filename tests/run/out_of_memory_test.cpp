// Memory that runs out at any point of a conversion, and stays out: the run
// still ends with its one-line report, with the old .ins file intact and
// nothing left behind. This program replaces the global operator new so
// that it can make every allocation from the nth one on fail; it is a test
// program of its own so that no other test shares that seam.
#include <atomic>
#include <cstdlib>
#include <new>
#include <regex>

#include <gtest/gtest.h>

#include "example_bank.h"
#include "run/run_converter.h"
#include "support/fake_platform.h"
#include "support/scratch_directory.h"

namespace {

// How many allocations may still succeed; negative for no limit.
std::atomic<long> allocationsLeft{-1};

}  // namespace

void* operator new(std::size_t size) {
    if (allocationsLeft.load() >= 0 && allocationsLeft.fetch_sub(1) <= 0) {
        allocationsLeft.store(0);
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace tavrin {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::ScratchDirectory;

TEST(OutOfMemory, EveryAllocationThatFailsIsReported) {
    const std::string bank = bankBytes(exampleBank());
    const std::regex report("(.|\n)*\nOut of memory in module TAVRIN   at address 000[1-9A-E]:000D\n");
    long failing = 0;
    for (;; ++failing) {
        ScratchDirectory dir;
        dir.write("x3demo.pcg", bank);
        dir.write("x3demo.ins", "an older conversion");
        const std::string argument = dir / "x3demo";
        FakeTerminal terminal;
        terminal.output.reserve(4096);  // the console itself takes no memory
        FakeClock clock;
        Platform platform{hostPlatform().files, terminal, clock};

        allocationsLeft.store(failing);
        const int status = runConverter(argument, platform);
        allocationsLeft.store(-1);

        if (status == kExitConverted) break;
        SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
        EXPECT_EQ(status, kExitFailed);
        EXPECT_TRUE(std::regex_match(terminal.output, report)) << terminal.output;
        EXPECT_EQ(dir.read("x3demo.ins"), "an older conversion");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"x3demo.ins", "x3demo.pcg"}));
        if (::testing::Test::HasFailure()) break;
    }
    // A conversion that needs no memory at all would show the seam is not there.
    EXPECT_GT(failing, 10);
}

}  // namespace
}  // namespace tavrin
