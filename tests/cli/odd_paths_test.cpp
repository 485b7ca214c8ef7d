// Bank paths that name something other than a bank file, a huge bank file,
// and places where the output cannot go: each ends on its own message, with
// nothing read without end, nothing lost and nothing left behind.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "example_bank.h"
#include "support/cli_runs.h"

namespace tavrin {
namespace {

using testing::ProgramResult;
using testing::ScratchDirectory;

const std::string kAccessError = cli::report("Path/File access error", "0003:0003");

// A socket bound at path, open until the object goes.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd_ < 0 || path.size() >= sizeof address.sun_path) return;
        path.copy(address.sun_path, path.size());
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

TEST(OddBankPaths, AnythingButARegularFileIsRefusedUnread) {
    struct Case {
        const char* what;
        std::function<void(const ScratchDirectory&)> make;
        const char* entry;  // what stays in the directory
    };
    std::unique_ptr<BoundSocket> socket;
    const Case cases[] = {
        {"directory", [](const ScratchDirectory& dir) { ::mkdir((dir / "bank.pcg").c_str(), 0755); },
         "bank.pcg/"},
        {"FIFO", [](const ScratchDirectory& dir) { ::mkfifo((dir / "bank.pcg").c_str(), 0644); },
         "bank.pcg"},
        {"link to /dev/zero",
         [](const ScratchDirectory& dir) { ::symlink("/dev/zero", (dir / "bank.pcg").c_str()); },
         "bank.pcg"},
        {"link to /dev/tty",
         [](const ScratchDirectory& dir) { ::symlink("/dev/tty", (dir / "bank.pcg").c_str()); },
         "bank.pcg"},
        {"socket",
         [&socket](const ScratchDirectory& dir) {
             socket = std::make_unique<BoundSocket>(dir / "bank.pcg");
             ASSERT_TRUE(socket->bound());
         },
         "bank.pcg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory dir;
        c.make(dir);
        const ProgramResult result = cli::convert(dir, {"bank"});
        EXPECT_EQ(result.output, kAccessError);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{c.entry}));
        socket.reset();
    }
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

// 54 KB ends inside bank B's program records, after every name and kit:
// bank A and the four kits convert as in the whole bank, bank B's programs
// up to B13 keep their modes and the rest read as plain.
TEST(OddBankPaths, BankOf54KilobytesConverts) {
    const std::string bank = bankBytes(exampleBank());
    ScratchDirectory whole;
    whole.write("x3demo.pcg", bank);
    ASSERT_EQ(cli::convert(whole, {"x3demo"}).exitStatus, 0);
    ScratchDirectory dir;
    dir.write("x3demo.pcg", bank.substr(0, 54 * 1024));
    const ProgramResult result = cli::convert(dir, {"x3demo"});
    EXPECT_EQ(result.output, cli::making("x3demo.ins") + cli::kConverted);
    EXPECT_EQ(result.exitStatus, 0);

    const std::string cut = dir.read("x3demo.ins");
    const std::string full = whole.read("x3demo.ins");
    const auto section = [](const std::string& ins, const std::string& heading) {
        const std::size_t start = ins.find(heading);
        return start == std::string::npos ? std::string()
                                          : ins.substr(start, ins.find("\r\n\r\n", start) - start);
    };
    for (const char* heading : {"[Korg X3 X3DEMO Bank A]", "[Korg X3 X3DEMO Kit A1]",
                                "[Korg X3 X3DEMO Kit A2]", "[Korg X3 X3DEMO Kit B1]",
                                "[Korg X3 X3DEMO Kit B2]"}) {
        EXPECT_NE(section(full, heading), "") << heading;
        EXPECT_EQ(section(cut, heading), section(full, heading)) << heading;
    }
    // B30 to B34 are drum programs in the whole bank; their records lie past
    // 54 KB, so here they are plain and play no kit.
    EXPECT_NE(full.find("Drum[1,30]=1"), std::string::npos);
    EXPECT_EQ(cut.find("Drum[1,"), std::string::npos);
    EXPECT_NE(cut.find("30=   B30 Brush Kit "), std::string::npos);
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
