#include "paths/path_finder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using testing::ScratchDirectory;

TEST(MatchName, PrefersTheExactNameThenTheFirstInByteOrder) {
    const std::vector<std::string> names = {"bank.pcg", "Bank.PCG", "BANK.pcg", "BaNk.pcg"};
    EXPECT_EQ(matchName(names, "BANK.pcg"), "BANK.pcg");
    EXPECT_EQ(matchName(names, "bank.pcg"), "bank.pcg");
    EXPECT_EQ(matchName(names, "BANK.PCG"), "BANK.pcg");
    EXPECT_EQ(matchName({"bank.pcg", "Bank.PCG", "BaNk.pcg"}, "BANK.PCG"), "BaNk.pcg");
    EXPECT_EQ(matchName(names, "BANK.ins"), "");
    EXPECT_EQ(matchName({"\xe4rger.pcg"}, "\xc4RGER.PCG"), "");  // only ASCII letters fold
}

class PathFinder : public ::testing::Test {
protected:
    FoundPaths find(const std::string& inputPath, const std::string& outputName) {
        FoundPaths found;
        const Status status = findPaths(files_, inputPath, outputName, found);
        EXPECT_TRUE(status.ok()) << inputPath;
        return found;
    }

    Status findStatus(const std::string& inputPath) {
        FoundPaths found;
        return findPaths(files_, inputPath, "X.ins", found);
    }

    // The scratch directory as the finder writes paths: "/" between components.
    std::string path() const {
        std::string path = dir_.path();
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    FileSystem& files_ = hostPlatform().files;
    ScratchDirectory dir_;
};

TEST_F(PathFinder, MatchesEveryComponentAndNamesTheOutputAfterTheBank) {
    dir_.makeDirectory("Banks");
    dir_.makeDirectory("Banks/Old");
    dir_.write("Banks/Old/X3Bank.PCG", "KORG5");
    const FoundPaths found = find(dir_.path() + "/BANKS/OLD/X3BANK.pcg", "X3BANK.ins");
    EXPECT_TRUE(found.bankFound);
    EXPECT_EQ(found.bank, path() + "/Banks/Old/X3Bank.PCG");
    EXPECT_EQ(found.output, path() + "/Banks/Old/X3Bank.ins");
}

TEST_F(PathFinder, ReplacesAnExistingOutputOfAnyCase) {
    dir_.write("mybank.pcg", "KORG5");
    dir_.write("MyBank.INS", "old");
    const FoundPaths found = find(dir_.path() + "/MYBANK.pcg", "MYBANK.ins");
    EXPECT_EQ(found.bank, path() + "/mybank.pcg");
    EXPECT_EQ(found.output, path() + "/MyBank.INS");
}

TEST_F(PathFinder, TakesDotsAsTypedAndSkipsEmptyComponents) {
    dir_.makeDirectory("a");
    dir_.write("bank.pcg", "KORG5");
    const FoundPaths found = find(dir_.path() + "//A/./..\\BANK.pcg", "BANK.ins");
    EXPECT_EQ(found.bank, path() + "/a/./../bank.pcg");
    EXPECT_EQ(found.output, path() + "/a/./../bank.ins");
}

TEST_F(PathFinder, MissingBankIsNoFailure) {
    dir_.write("other.pcg", "KORG5");
    EXPECT_FALSE(find(dir_.path() + "/BANK.pcg", "BANK.ins").bankFound);
}

TEST_F(PathFinder, MissingDirectoryIsPathNotFound) {
    dir_.write("file", "");
    for (const std::string& path : {dir_.path() + "/NODIR/BANK.pcg",
                                    dir_.path() + "/FILE/BANK.pcg",
                                    dir_.path() + "/NODIR/DEEPER/BANK.pcg"}) {
        const Status status = findStatus(path);
        ASSERT_FALSE(status.ok()) << path;
        EXPECT_EQ(status.failure().message, FailureMessage::PathNotFound) << path;
        EXPECT_EQ(status.failure().operation, Operation::FindPath) << path;
    }
}

#ifndef _WIN32
// Only a system with drives has drive designators: here "foo:" is a
// directory like any other, and a path goes on after it with a "/".
TEST_F(PathFinder, AColonEndsNoDirectoryWhereThereAreNoDrives) {
    dir_.makeDirectory("foo:");
    dir_.makeDirectory("foo:/bar:");
    dir_.write("foo:/bar:/bank.pcg", "KORG5");
    const FoundPaths found = find(dir_.path() + "/FOO:/bar:/BANK.pcg", "BANK.ins");
    EXPECT_TRUE(found.bankFound);
    EXPECT_EQ(found.bank, path() + "/foo:/bar:/bank.pcg");
    EXPECT_EQ(found.output, path() + "/foo:/bar:/bank.ins");
}

TEST_F(PathFinder, UnreadableDirectoryIsTakenAsTyped) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
    ::mkdir((dir_ / "locked").c_str(), 0755);
    dir_.write("locked/BANK.pcg", "KORG5");
    ::chmod((dir_ / "locked").c_str(), 0111);
    const FoundPaths found = find(dir_.path() + "/locked/BANK.pcg", "BANK.ins");
    EXPECT_TRUE(found.bankFound);
    EXPECT_EQ(found.bank, dir_.path() + "/locked/BANK.pcg");
    EXPECT_EQ(found.output, dir_.path() + "/locked/BANK.ins");
}
#endif

}  // namespace
}  // namespace tavrin
