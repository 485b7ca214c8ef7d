// The temporary output that an ending signal removes: its name stays known
// to the signal handler until the file is gone, so that no moment is left
// in which a signal could end the program with the file still there.
//
// This program stands in for the C library's unlink, to look at the
// pending name at the moment the file is removed; it has a program of its
// own so that no other test runs with the stand-in.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/pending_output.h"
#include "platform/signals.h"
#include "support/scratch_directory.h"

namespace {

// Each unlink of this program: the path, and whether it was pending at that moment.
struct Removal {
    std::string path;
    bool pending;
};
std::vector<Removal>* removals = nullptr;

}  // namespace

extern "C" int unlink(const char* path) {
    if (removals != nullptr) removals->push_back({path, tavrin::isPendingOutput(path)});
    return ::unlinkat(AT_FDCWD, path, 0);
}

namespace tavrin {
namespace {

using testing::ScratchDirectory;

TEST(PendingOutput, AnUnfinishedOutputIsRemovedBeforeItsNameIsForgotten) {
    ScratchDirectory dir;
    HostFileSystem files;
    std::vector<Removal> seen;
    {
        std::unique_ptr<OutputFile> output;
        ASSERT_TRUE(files.createOutput(dir / "bank.ins", output).ok());
        ASSERT_TRUE(output->write("part of a file").ok());
        ASSERT_EQ(pendingOutputCount(), 1u);
        removals = &seen;
        output.reset();  // given up before it took its target's place
        removals = nullptr;
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].pending) << "the name was forgotten before the file was removed";
    EXPECT_EQ(pendingOutputCount(), 0u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

TEST(PendingOutput, AFinishedOutputLeavesNoNameBehind) {
    ScratchDirectory dir;
    HostFileSystem files;
    std::unique_ptr<OutputFile> output;
    ASSERT_TRUE(files.createOutput(dir / "bank.ins", output).ok());
    ASSERT_TRUE(output->write("a file").ok());
    ASSERT_TRUE(output->close().ok());
    ASSERT_TRUE(output->replaceTarget().ok());
    EXPECT_EQ(pendingOutputCount(), 0u);
    std::vector<Removal> seen;
    removals = &seen;
    output.reset();
    removals = nullptr;
    EXPECT_TRUE(seen.empty()) << "a file in its place was removed";
    EXPECT_EQ(dir.read("bank.ins"), "a file");
}

// While the handler removes the file, every ending signal waits: a second
// one of any kind cannot end the program before the file is gone.
TEST(PendingOutput, EveryEndingSignalWaitsWhileTheHandlerRuns) {
    ScratchDirectory dir;
    HostFileSystem files;
    std::unique_ptr<OutputFile> output;
    ASSERT_TRUE(files.createOutput(dir / "bank.ins", output).ok());  // arms the handler
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
        if (action.sa_handler == SIG_IGN) continue;  // started under nohup
        SCOPED_TRACE(::strsignal(signal));
        EXPECT_NE(action.sa_handler, SIG_DFL);
        for (const int waiting : {SIGINT, SIGTERM, SIGHUP})
            EXPECT_EQ(sigismember(&action.sa_mask, waiting), 1) << ::strsignal(waiting);
    }
}

}  // namespace
}  // namespace tavrin
