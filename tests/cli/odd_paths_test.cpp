// Bank paths that name something other than a bank file, a huge bank file,
// and places where the output cannot go: each ends on its own message, with
// nothing read without end, nothing lost and nothing left behind.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "example_bank.h"
#include "support/cli_runs.h"

namespace tavrin {
namespace {

using testing::ProgramResult;
using testing::ScratchDirectory;

const std::string kAccessError = cli::report("Path/File access error", "0003:0003");

TEST(OddBankPaths, AnythingButARegularFileIsRefusedUnread) {
    struct Case {
        const char* what;
        std::function<void(const ScratchDirectory&)> make;
    };
    const Case cases[] = {
        {"directory", [](const ScratchDirectory& dir) { ::mkdir((dir / "bank.pcg").c_str(), 0755); }},
        {"FIFO", [](const ScratchDirectory& dir) { ::mkfifo((dir / "bank.pcg").c_str(), 0644); }},
        {"link to /dev/zero",
         [](const ScratchDirectory& dir) { ::symlink("/dev/zero", (dir / "bank.pcg").c_str()); }},
        {"link to /dev/tty",
         [](const ScratchDirectory& dir) { ::symlink("/dev/tty", (dir / "bank.pcg").c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        c.make(dir);
        const ProgramResult result = cli::convert(dir, {"bank"});
        EXPECT_EQ(result.output, kAccessError);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{c.what == std::string("directory")
                                                               ? "bank.pcg/"
                                                               : "bank.pcg"}));
    }
}

TEST(OddBankPaths, SocketIsRefused) {
    ScratchDirectory dir;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir / "bank.pcg";
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const ProgramResult result = cli::convert(dir, {"bank"});
    ::close(listener);
    EXPECT_EQ(result.output, kAccessError);
    EXPECT_EQ(result.exitStatus, 1);
}

// Only the places the converter needs are read, so a file of 100 MB with a
// valid header converts like the full-size bank, in the same memory.
TEST(OddBankPaths, HugeBankConvertsLikeAnOrdinaryOne) {
    const std::string bank = bankBytes(exampleBank());
    ScratchDirectory small;
    small.write("x3demo.pcg", bank);
    const ProgramResult ordinary = cli::convert(small, {"x3demo"});
    ASSERT_EQ(ordinary.exitStatus, 0);

    ScratchDirectory huge;
    huge.write("x3demo.pcg", bank);
    ASSERT_EQ(::truncate((huge / "x3demo.pcg").c_str(), 100L << 20), 0);
    const ProgramResult result = cli::convert(huge, {"x3demo"});
    EXPECT_EQ(result.output, cli::making("x3demo.ins") + cli::kConverted);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(huge.read("x3demo.ins") == small.read("x3demo.ins"));
    // Seen here: about 3 MB for either.
    EXPECT_LT(result.peakMemoryKb, 32 * 1024);
    EXPECT_LT(result.peakMemoryKb, ordinary.peakMemoryKb + 2048);
}

TEST(OddBankPaths, BankOf54KilobytesConverts) {
    ScratchDirectory dir;
    dir.write("x3demo.pcg", bankBytes(exampleBank()).substr(0, 54 * 1024));
    const ProgramResult result = cli::convert(dir, {"x3demo"});
    EXPECT_EQ(result.output, cli::making("x3demo.ins") + cli::kConverted);
    EXPECT_EQ(result.exitStatus, 0);
}

class OutputPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() == 0) GTEST_SKIP() << "root is not held back by permissions";
        dir_.write("bank.pcg", bankBytes(exampleBank()));
    }
    ScratchDirectory dir_;
};

TEST_F(OutputPlaces, DirectoryNotWritable) {
    dir_.write("bank.ins", "kept");
    ::chmod(dir_.path().c_str(), 0555);
    const ProgramResult result = cli::convert(dir_, {"bank"});
    ::chmod(dir_.path().c_str(), 0755);
    EXPECT_EQ(result.output, cli::making("bank.ins") + "Now Processing Patches" +
                                 cli::report("Path/File access error", "0008:0008"));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir_.read("bank.ins"), "kept");
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"bank.ins", "bank.pcg"}));
}

TEST_F(OutputPlaces, UnreadableBank) {
    ::chmod((dir_ / "bank.pcg").c_str(), 0);
    const ProgramResult result = cli::convert(dir_, {"bank"});
    EXPECT_EQ(result.output, kAccessError);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"bank.pcg"}));
}

}  // namespace
}  // namespace tavrin
