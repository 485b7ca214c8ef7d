// An ending signal while a batch's files are being synced, on many threads
// at once and each sync held for ever: every file of the batch is waiting
// under a temporary name, and the signal removes them all; the old files
// stay as they were.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <initializer_list>

#include "output/durable_batch.h"
#include "platform/signals.h"
#include "support/forwarding_file_system.h"
#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using testing::ScratchDirectory;

// The real file system, but each sync tells the test through a pipe that
// it has begun, and never ends.
class HeldSyncs final : public testing::ForwardingFileSystem {
public:
    explicit HeldSyncs(int tell) : tell_(tell) {}
    unsigned parallelWrites() const override { return 4; }
    Status createOutput(const std::string& target, std::unique_ptr<OutputFile>& file) override {
        std::unique_ptr<OutputFile> real;
        Status status = real_.createOutput(target, real);
        if (status.ok()) file = std::make_unique<Held>(std::move(real), tell_);
        return status;
    }

private:
    class Held final : public testing::ForwardingOutputFile {
    public:
        Held(std::unique_ptr<OutputFile> real, int tell) : ForwardingOutputFile(std::move(real)), tell_(tell) {}
        Status sync() override {
            const char byte = 's';
            if (::write(tell_, &byte, 1) != 1) ::_exit(3);
            for (;;) ::pause();
        }

    private:
        int tell_;
    };
    int tell_;
};

TEST(DurableBatchSignals, AnEndingSignalWhileABatchIsSyncedRemovesEveryTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        ScratchDirectory dir;
        dir.write("b f1", "old");
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(told[0]);
            prepareSignals();
            HeldSyncs files(told[1]);
            std::vector<FileGroup> groups;
            for (const char* owner : {"a", "b", "c"}) {
                std::vector<std::string> targets;
                for (const char* file : {" f0", " f1", " f2"}) targets.push_back(dir / (std::string(owner) + file));
                FileGroup group(dir.path(), targets);
                for (std::size_t i = 0; i < targets.size(); ++i) {
                    if (!group.writeNext(files, "new")) ::_exit(5);
                }
                groups.push_back(std::move(group));
            }
            DurableBatch batch(files, files.parallelWrites());
            batch.put(groups);
            ::_exit(4);  // the held syncs never return
        }
        ::close(told[1]);
        // Four syncs held, one on each writer: every file of the batch was made.
        int held = 0;
        for (char byte; held < 4; ++held) {
            pollfd ready{told[0], POLLIN, 0};
            if (::poll(&ready, 1, 20000) != 1 || ::read(told[0], &byte, 1) != 1) break;
        }
        ::close(told[0]);
        ASSERT_EQ(held, 4) << "the batch never reached its syncs";
        EXPECT_EQ(dir.entries().size(), 1u + 9u) << "an old file and nine temporary ones";
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"b f1"});
        EXPECT_EQ(dir.read("b f1"), "old");
    }
}

}  // namespace
}  // namespace tavrin
