// The ends of a run of the built program, each in a scratch directory of
// its own: console text, exit status, and the files left behind.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "bank_builder.h"
#include "example_bank.h"
#include "support/cli_runs.h"
#include "support/file_bytes.h"
#include "support/fixture_banks.h"

namespace tavrin {
namespace {

using testing::ProgramResult;
using testing::ScratchDirectory;

using cli::convert;
using cli::kConverted;
using cli::kLineEnd;
using cli::kMissing;
using cli::kUsage;
using cli::making;
using cli::report;
using cli::wrongKind;

const std::string kBank = bankBytes(exampleBank());

struct EndCase {
    const char* name;
    std::map<std::string, std::string> files;  // before the run
    std::vector<std::string> arguments;
    std::string console;
    int exitStatus;
    std::vector<std::string> filesAfter;  // every entry afterwards; the files before keep their bytes unless replaced
};

const EndCase kEnds[] = {
    {"no argument", {}, {}, kUsage, 2, {}},
    {"only blanks", {}, {"  "}, kUsage, 2, {}},
    {"only an extension", {{"BANK.pcg", kBank}}, {".pcg"}, kUsage, 2, {"BANK.pcg"}},
    {"a directory name", {{"BANK.pcg", kBank}}, {"dir/"}, kUsage, 2, {"BANK.pcg"}},
    {"missing bank", {}, {"bank.pcg"}, kMissing, 1, {}},
    {"empty bank", {{"bank.pcg", ""}}, {"bank"}, kMissing, 1, {"bank.pcg"}},
    {"wrong kind",
     {{"bank.pcg", "KORG4" + kBank.substr(5)}, {"bank.ins", "kept"}},
     {"bank"}, wrongKind("bank.ins", "KORG4"), 1, {"bank.ins", "bank.pcg"}},
    {"lower-case kind", {{"bank.pcg", "korg5" + kBank.substr(5)}}, {"bank"},
     wrongKind("bank.ins", "korg5"), 1, {"bank.pcg"}},
    {"three-byte bank", {{"bank.pcg", "KOR"}}, {"bank"},
     wrongKind("bank.ins", std::string("KOR\0\0", 5)), 1, {"bank.pcg"}},
    {"two extensions", {{"bank.old.pcg", kBank}}, {"bank.old.pcg"},
     report("Bad file name", "0002:0001"), 1, {"bank.old.pcg"}},
    {"bad name before missing file", {}, {"b*nk"}, report("Bad file name", "0002:0001"), 1, {}},
    {"missing directory", {}, {"nodir/bank"}, report("Path not found", "0003:0002"), 1, {}},
    {"bank is a directory", {{"bank.pcg/", ""}}, {"bank"},
     report("Path/File access error", "0003:0003"), 1, {"bank.pcg/"}},
    {"output is a directory", {{"bank.pcg", kBank}, {"bank.ins/", ""}}, {"bank"},
     making("bank.ins") + "Now Processing Patches" + report("Path/File access error", "0008:0007"),
     1, {"bank.ins/", "bank.pcg"}},
    {"converted", {{"x3demo.pcg", kBank}}, {"x3demo"}, making("x3demo.ins") + kConverted, 0,
     {"x3demo.ins", "x3demo.pcg"}},
    {"upper-case bank file", {{"X3BANK.PCG", kBank}}, {"x3bank"},
     making("X3BANK.ins") + kConverted, 0, {"X3BANK.PCG", "X3BANK.ins"}},
    {"existing output of other case", {{"mybank.pcg", kBank}, {"MyBank.INS", "old"}}, {"MyBank"},
     making("MyBank.INS") + kConverted, 0, {"MyBank.INS", "mybank.pcg"}},
    {"two words", {{"My Bank.pcg", kBank}}, {"my", "bank.pcg"},
     making("My Bank.ins") + kConverted, 0, {"My Bank.ins", "My Bank.pcg"}},
    {"backslash and dot dot", {{"sub/", ""}, {"bank.pcg", kBank}}, {"sub\\..\\bank"},
     making("sub/../bank.ins") + kConverted, 0, {"bank.ins", "bank.pcg", "sub/"}},
};

void createFiles(const ScratchDirectory& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
        if (name.back() == '/') {
            dir.makeDirectory(name);
        } else {
            dir.write(name, bytes);
        }
    }
}

TEST(Ends, EachEndPrintsItsMessagesAndLeavesTheRightFiles) {
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        createFiles(dir, c.files);
        const ProgramResult result = convert(dir, c.arguments);
        EXPECT_EQ(result.output, c.console);
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        EXPECT_EQ(dir.entries(), c.filesAfter);
        for (const auto& [name, bytes] : c.files) {
            if (name.back() == '/') continue;
            const bool replaced = c.exitStatus == 0 && (name.ends_with(".ins") || name.ends_with(".INS"));
            if (!replaced) {
                EXPECT_EQ(dir.read(name), bytes) << name;
            }
        }
    }
}

// Each fixture bank converts to its golden file, byte for byte.
TEST(Ends, ConvertedFilesMatchTheirGoldenFiles) {
    for (const testing::FixtureBank& fixture : testing::fixtureBanks()) {
        SCOPED_TRACE(fixture.name);
        ScratchDirectory dir;
        dir.write(fixture.name + ".pcg", bankBytes(fixture.bank));
        dir.write(fixture.name + ".ins", "an older conversion");
        const ProgramResult result = convert(dir, {fixture.name});
        EXPECT_EQ(result.output, making(fixture.name + ".ins") + kConverted);
        EXPECT_EQ(result.exitStatus, 0);
        const std::string expected =
            testing::fileBytes(std::string(TAVRIN_GOLDEN_DIR) + "/" + fixture.name + ".ins");
        EXPECT_TRUE(dir.read(fixture.name + ".ins") == expected)
            << "tests/golden/" << fixture.name << ".ins differs from the conversion";
    }
}

TEST(Ends, OutputPathThatDoesNotFitGoesOnALineOfItsOwn) {
    // "Tavrin Version 1.0 now Making " takes 30 of the 80 columns.
    for (const std::size_t length : {50u, 51u}) {
        ScratchDirectory dir;
        const std::string directory(length - std::string("/bank.ins").size(), 'd');
        createFiles(dir, {{directory + "/", ""}, {directory + "/bank.pcg", "KORG4"}});
        const std::string path = directory + "/bank.ins";
        ASSERT_EQ(path.size(), length);
        const std::string shown = length <= 50 ? path : kLineEnd + path;
        EXPECT_EQ(convert(dir, {directory + "/bank"}).output,
                  "Tavrin Version 1.0 now Making " + shown + kLineEnd +
                      "Now Processing PatchesFile type: KORG4" + kLineEnd +
                      "I only know how to handle Korg5 files. Sorry." + kLineEnd);
    }
}

// Whoever runs the program, root included.
TEST(Ends, ReadOnlyOutputIsRefused) {
    ScratchDirectory dir;
    dir.write("bank.pcg", kBank);
    dir.write("bank.ins", "kept");
    // On Windows this sets the file's read-only attribute.
    std::filesystem::permissions(dir / "bank.ins",
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const ProgramResult result = convert(dir, {"bank"});
    EXPECT_EQ(result.output, making("bank.ins") + "Now Processing Patches" +
                                 report("Path/File access error", "0008:0007"));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir.read("bank.ins"), "kept");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bank.ins", "bank.pcg"}));
}

TEST(Ends, AbsolutePathAndUnusualDirectoryNames) {
    ScratchDirectory dir;
    // A blank and a non-ASCII letter: é in UTF-8 here, in the ANSI code page
    // (Windows-1252) on Windows, whose narrow file calls the converter uses.
#ifdef _WIN32
    const std::string folder = "M\xe9 Banks 1995";
#else
    const std::string folder = "M\xc3\xa9 Banks 1995";
#endif
    createFiles(dir, {{folder + "/", ""}, {folder + "/bank.pcg", kBank}});
    std::string shown = dir.path() + "/" + folder + "/bank.ins";
    std::replace(shown.begin(), shown.end(), '\\', '/');  // "C:\Users" is shown "C:/Users"

    const ProgramResult absolute = convert(dir, {dir.path() + "/" + folder + "/bank"});
    EXPECT_EQ(absolute.exitStatus, 0) << absolute.output;
    EXPECT_EQ(absolute.output, making(shown) + kConverted);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{folder + "/", folder + "/bank.ins",
                                                       folder + "/bank.pcg"}));
}

#ifdef _WIN32
// A drive designator starts a path only on Windows: "C:bank" is bank.pcg in
// the current directory of drive C:, where the scratch directory lies.
TEST(Ends, DriveDesignatorStartsAPath) {
    ScratchDirectory dir;
    ASSERT_EQ(dir.path().substr(1, 1), ":");
    const std::string drive = dir.path().substr(0, 2);
    dir.write("bank.pcg", kBank);
    const ProgramResult result = convert(dir, {drive + "bank"});
    EXPECT_EQ(result.output, making(drive + "bank.ins") + kConverted);
    EXPECT_EQ(result.exitStatus, 0);
}

// A drive with nothing after it, or only an extension, names no file.
TEST(Ends, BareDriveIsUsage) {
    ScratchDirectory dir;
    dir.write(".pcg", kBank);
    for (const char* argument : {"Z:", "z:.pcg", "Z:.PCG"}) {
        const ProgramResult result = convert(dir, {argument});
        EXPECT_EQ(result.output, kUsage) << argument;
        EXPECT_EQ(result.exitStatus, 2) << argument;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{".pcg"}));
}

// A network share starts a path as a drive does. The test run shares drive
// C: as \\TAVRIN-TEST\C (TAVRIN_TEST_SHARE); elsewhere there is no share to use.
TEST(Ends, BankOnANetworkShare) {
    const char* share = std::getenv("TAVRIN_TEST_SHARE");
    if (share == nullptr) GTEST_SKIP() << "no network share to test with";
    ScratchDirectory dir;
    ASSERT_EQ(dir.path().substr(0, 2), "C:");
    dir.write("bank.pcg", kBank);
    const std::string onShare = std::string(share) + dir.path().substr(2);
    // The share's name as typed (upper-cased), the directories as on disk.
    std::string shown = dir.path().substr(2) + "/bank.ins";
    std::replace(shown.begin(), shown.end(), '\\', '/');
    shown = share + shown;
    const ProgramResult result = convert(dir, {onShare + "\\bank"});
    EXPECT_EQ(result.output, making(shown) + kConverted);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bank.ins", "bank.pcg"}));
}
#else
TEST(Ends, FullDiskKeepsTheOldOutputAndLeavesNothingBehind) {
    ScratchDirectory dir;
    dir.write("bank.pcg", kBank);
    dir.write("bank.ins", "an older conversion");
    // The first piece of the output is handed over while bank B's patch
    // names are written, after bank A's progress dot.
    const ProgramResult result = convert(dir, {"bank"}, 100);
    EXPECT_EQ(result.output, making("bank.ins") + "Now Processing Patches." +
                                 report("Disk full", "000A:0009"));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dir.read("bank.ins"), "an older conversion");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bank.ins", "bank.pcg"}));
}

TEST(Ends, ReplacedOutputKeepsItsPermissions) {
    ScratchDirectory dir;
    dir.write("bank.pcg", kBank);
    dir.write("bank.ins", "old");
    ::chmod((dir / "bank.ins").c_str(), 0640);
    ASSERT_EQ(convert(dir, {"bank"}).exitStatus, 0);
    struct stat info;
    ASSERT_EQ(::stat((dir / "bank.ins").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// The output goes beside the link, in the directory that was named.
TEST(Ends, BankThroughASymbolicLink) {
    ScratchDirectory dir;
    createFiles(dir, {{"real/", ""}, {"real/bank.pcg", kBank}});
    ASSERT_EQ(::symlink("real/bank.pcg", (dir / "link.pcg").c_str()), 0);
    const ProgramResult linked = convert(dir, {"link"});
    EXPECT_EQ(linked.output, making("link.ins") + kConverted);
    EXPECT_EQ(dir.read("link.ins").substr(0, 12), "; Tavrin by ");
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"link.ins", "link.pcg", "real/", "real/bank.pcg"}));
}
#endif

}  // namespace
}  // namespace tavrin
