// tavrin-export's run in-process, over the real file system with one
// operation made to fail: what a failure leaves behind, and the line that
// tells of it.
#include "export/export_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "bank_builder.h"
#include "example_bank.h"
#include "support/fake_platform.h"
#include "support/faulty_file_system.h"
#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using testing::Fault;
using testing::FaultyFileSystem;
using testing::ScratchDirectory;

class RecordedReports final : public ExportReports {
public:
    Status output(std::string_view line) override {
        outputs.emplace_back(line);
        return {};
    }
    void problem(std::string_view line) override { problems.emplace_back(line); }
    std::vector<std::string> outputs;
    std::vector<std::string> problems;
};

struct ExportResult {
    int status;
    RecordedReports reports;
};

ExportResult exportWith(FileSystem& files, std::vector<std::string> arguments) {
    testing::FakeClock clock("794534400");
    ExportResult result{0, {}};
    result.status = runExport(arguments, files, clock, result.reports);
    return result;
}

const std::string kBank = bankBytes(exampleBank());

// A write that fails at any step leaves the old file as it was and no
// temporary file; the bank is named with the file and the reason.
TEST(ExportRun, AFailedWriteLeavesNothingAndKeepsTheOldFile) {
    struct Case {
        Operation operation;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {Operation::CheckOutput, EACCES, "no permission, or the file is read-only"},
        {Operation::CreateOutput, EMFILE, "too many open files"},
        {Operation::WriteOutput, ENOSPC, "the disk is full"},
        {Operation::WriteOutput, EFBIG, "the disk is full"},
        {Operation::WriteOutput, EIO, "input/output error"},
        {Operation::SyncOutput, EIO, "input/output error"},
        {Operation::CloseOutput, EDQUOT, "the disk is full"},
        {Operation::ReplaceOutput, EROFS, "the disk is read-only or the file is in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.operation)) + " " + c.reason);
        ScratchDirectory dir;
        dir.write("bank.pcg", kBank);
        dir.write("bank.midnam", "the old names");
        FaultyFileSystem files(Fault{c.operation, 1, c.error});
        const ExportResult r = exportWith(files, {dir / "bank"});
        EXPECT_EQ(r.status, kExportBankFailed);
        EXPECT_EQ(r.reports.outputs, std::vector<std::string>{});
        EXPECT_EQ(r.reports.problems,
                  std::vector<std::string>{dir / "bank.pcg" + ": cannot write " + dir / "bank.midnam" +
                                           ": " + c.reason});
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bank.midnam", "bank.pcg"}));
        EXPECT_EQ(dir.read("bank.midnam"), "the old names");
    }
}

// A failure of one file ends its bank, whose files written before it stay
// complete; the banks after it are converted.
TEST(ExportRun, AFailedBankDoesNotStopTheNext) {
    ScratchDirectory dir;
    dir.write("one.pcg", kBank);
    dir.write("two.pcg", kBank);
    // The fourth file written: one's .reabank, after one.ins, one Combi.ins and one.midnam.
    FaultyFileSystem files(Fault{Operation::WriteOutput, 4, ENOSPC});
    const ExportResult r = exportWith(files, {"-f", "ins,midnam,reaper", dir / "one", dir / "two"});
    EXPECT_EQ(r.status, kExportBankFailed);
    EXPECT_EQ(r.reports.problems, std::vector<std::string>{dir / "one.pcg" + ": cannot write " +
                                                           dir / "one.reabank" + ": the disk is full"});
    std::vector<std::string> written = {dir / "one.ins", dir / "one Combi.ins", dir / "one.midnam"};
    for (const char* name : {"two.ins", "two Combi.ins", "two.midnam", "two.reabank",
                             "two Combi.reabank", "two Kit A1.txt", "two Kit A2.txt",
                             "two Kit B1.txt", "two Kit B2.txt"})
        written.push_back(dir / name);
    EXPECT_EQ(r.reports.outputs, written);
    EXPECT_EQ(dir.entries(),
              (std::vector<std::string>{"one Combi.ins", "one.ins", "one.midnam", "one.pcg",
                                        "two Combi.ins", "two Combi.reabank", "two Kit A1.txt",
                                        "two Kit A2.txt", "two Kit B1.txt", "two Kit B2.txt",
                                        "two.ins", "two.midnam", "two.pcg", "two.reabank"}));
}

// The failure of the last step: the new file is in place, but its name may
// not survive a crash, which is told as any failure is.
TEST(ExportRun, ADirectoryThatCannotBeSyncedIsTold) {
    ScratchDirectory dir;
    dir.write("bank.pcg", kBank);
    FaultyFileSystem files(Fault{Operation::SyncDirectory, 1, EIO});
    const ExportResult r = exportWith(files, {dir / "bank"});
    EXPECT_EQ(r.status, kExportBankFailed);
    EXPECT_EQ(r.reports.problems, std::vector<std::string>{dir / "bank.pcg" + ": cannot write " +
                                                           dir / "bank.midnam" + ": input/output error"});
    EXPECT_EQ(r.reports.outputs, std::vector<std::string>{});
}

// Failures while the bank is found and read.
TEST(ExportRun, AFailedReadIsToldWithTheBank) {
    struct Case {
        Operation operation;
        int error;
        std::string problem;  // after the directory
    };
    const Case cases[] = {
        {Operation::FindPath, EIO, "bank: cannot look for it: input/output error"},
        {Operation::FindPath, ENOENT, "bank: no such bank file"},
        {Operation::OpenBank, EACCES, "bank.pcg: cannot open it: not a regular file, or no permission to read it"},
        {Operation::OpenBank, ENOMEM, "bank.pcg: cannot open it: out of memory"},
        {Operation::BankLength, EIO, "bank.pcg: cannot open it: input/output error"},
        {Operation::ReadBank, EIO, "bank.pcg: cannot read it: input/output error"},
        {Operation::CloseBank, EIO, "bank.pcg: cannot read it: input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        ScratchDirectory dir;
        dir.write("bank.pcg", kBank);
        FaultyFileSystem files(Fault{c.operation, 1, c.error});
        const ExportResult r = exportWith(files, {dir / "bank"});
        EXPECT_EQ(r.status, kExportBankFailed);
        EXPECT_EQ(r.reports.problems, std::vector<std::string>{dir.path() + "/" + c.problem});
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"bank.pcg"});
    }
}

// A file system that folds the case of A to Z in the names of the files it
// writes, as a FAT stick does: "X.midnam" and "x.midnam" are one file.
class CaseFoldingFileSystem final : public FileSystem {
public:
    bool hasDriveDesignators() const override { return false; }
    Status listDirectory(const std::string& directory, std::vector<std::string>& names,
                         bool& listed) override {
        return real_.listDirectory(directory, names, listed);
    }
    Status openForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
        return real_.openForReading(path, file);
    }
    Status checkReplaceable(const std::string& path) override {
        return real_.checkReplaceable(folded(path));
    }
    std::optional<FileIdentity> identify(const std::string& path) override {
        return real_.identify(folded(path));
    }
    Status makeDirectory(const std::string& path, bool& made) override {
        return real_.makeDirectory(path, made);
    }
    Status createOutput(const std::string& target, std::unique_ptr<OutputFile>& file) override {
        return real_.createOutput(folded(target), file);
    }

private:
    static std::string folded(std::string path) {
        for (std::size_t i = path.rfind('/') + 1; i < path.size(); ++i) {
            if (path[i] >= 'A' && path[i] <= 'Z') path[i] = static_cast<char>(path[i] - 'A' + 'a');
        }
        return path;
    }
    HostFileSystem real_;
};

TEST(ExportRun, NamesThatTheFileSystemFoldsToOneAreOneFile) {
    ScratchDirectory dir;
    dir.makeDirectory("a");
    dir.makeDirectory("b");
    dir.makeDirectory("out");
    dir.write("a/X.pcg", kBank);
    dir.write("b/x.pcg", kBank);
    dir.write("b/other.pcg", kBank);
    CaseFoldingFileSystem files;
    const ExportResult r = exportWith(
        files, {"-f", "midnam", "-o", dir / "out", dir / "a/X", dir / "b/x", dir / "b/other"});
    EXPECT_EQ(r.status, kExportBankFailed);
    EXPECT_EQ(r.reports.outputs,
              (std::vector<std::string>{dir / "out/X.midnam", dir / "out/other.midnam"}));
    EXPECT_EQ(r.reports.problems,
              std::vector<std::string>{dir / "b/x.pcg" + ": not converted: " + dir / "out/x.midnam" +
                                       " was already written in this run"});
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a/", "a/X.pcg", "b/", "b/other.pcg", "b/x.pcg",
                                                       "out/", "out/other.midnam", "out/x.midnam"}));
}

// Standard output that fails (a full disk, a closed pipe) is told once,
// at the end, with the reason; the banks are converted all the same.
TEST(ExportRun, OutputThatCannotBeWrittenIsToldAtTheEnd) {
    class FullOutput final : public ExportReports {
    public:
        Status output(std::string_view) override {
            ++outputs;
            return Status(FailureMessage::DiskFull, Operation::WriteOutput);
        }
        void problem(std::string_view line) override { problems.emplace_back(line); }
        int outputs = 0;
        std::vector<std::string> problems;
    };
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    ScratchDirectory dir;
    dir.write("bank.pcg", kBank);
    const Case cases[] = {
        {{"--help"}, kExportUsage},
        {{"-V"}, kExportUsage},
        {{dir / "bank"}, kExportBankFailed},
        {{"-v", dir / "none", dir / "bank"}, kExportBankFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        HostFileSystem files;
        testing::FakeClock clock("794534400");
        FullOutput reports;
        EXPECT_EQ(runExport(c.arguments, files, clock, reports), c.status);
        EXPECT_GT(reports.outputs, 0);
        ASSERT_FALSE(reports.problems.empty());
        EXPECT_EQ(reports.problems.back(),
                  "tavrin-export: cannot write to standard output: the disk is full");
    }
    EXPECT_EQ(dir.read("bank.midnam").substr(0, 5), "<?xml");
}

// Every file operation of a run with three formats, failing in turn: the
// run always ends with exit status 1, one problem line and no temporary file.
TEST(ExportRun, EveryOperationCanFailWithoutLeavingATemporaryFile) {
    FaultyFileSystem counting;
    std::map<std::string, std::string> whole;  // each file as a run without failure writes it
    {
        ScratchDirectory dir;
        dir.write("bank.pcg", kBank);
        ASSERT_EQ(exportWith(counting, {"-f", "all", dir / "bank"}).status, kExportDone);
        for (const std::string& name : dir.entries()) whole[name] = dir.read(name);
        ASSERT_EQ(whole.size(), 19u);
    }
    for (const auto& [operation, calls] : counting.calls) {
        for (int call = 1; call <= calls; ++call) {
            SCOPED_TRACE(std::to_string(static_cast<int>(operation)) + " call " + std::to_string(call));
            ScratchDirectory dir;
            dir.write("bank.pcg", kBank);
            FaultyFileSystem files(Fault{operation, call, EIO});
            const ExportResult r = exportWith(files, {"-f", "all", dir / "bank"});
            EXPECT_EQ(r.status, kExportBankFailed);
            EXPECT_EQ(r.reports.problems.size(), 1u);
            // What is left is the bank and the files reported written,
            // each whole: no temporary file, nothing half-written. A
            // directory that could not be synced has the file in place.
            std::vector<std::string> expected = {"bank.pcg"};
            for (const std::string& written : r.reports.outputs)
                expected.push_back(written.substr(dir.path().size() + 1));
            if (operation == Operation::SyncDirectory) {
                const std::string& problem = r.reports.problems.at(0);
                const std::size_t start = problem.find("cannot write ") + 13 + dir.path().size() + 1;
                expected.push_back(problem.substr(start, problem.rfind(": ") - start));
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(dir.entries(), expected);
            for (const std::string& name : dir.entries()) EXPECT_EQ(dir.read(name), whole[name]) << name;
        }
    }
}

}  // namespace
}  // namespace tavrin
