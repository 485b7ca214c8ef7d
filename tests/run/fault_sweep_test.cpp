// Makes each file operation of a successful conversion fail in turn, with an
// error of every kind the system can report, and checks each end: the
// failure's message and location, exit status 1, the old .ins file intact
// (or, when only the directory's sync failed, the new one in its place) and
// nothing left behind.
#include <cerrno>

#include <gtest/gtest.h>

#include "example_bank.h"
#include "run/failure_report.h"
#include "run/run_converter.h"
#include "support/fake_platform.h"
#include "support/faulty_file_system.h"
#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::Fault;
using testing::FaultyFileSystem;
using testing::ScratchDirectory;

struct ErrorKind {
    int error;
    const char* bankMessage;
    const char* outputMessage;
};

const ErrorKind kErrors[] = {
    {ENOENT, "Path not found", "Path not found"},
    {EACCES, "Path/File access error", "Path/File access error"},
    {EROFS, "Permission denied", "Permission denied"},
    {ENOSPC, "Disk full", "Disk full"},
    {EMFILE, "Path/File access error", "Too many files"},
    {ENAMETOOLONG, "Bad file name", "Bad file name"},
    {ENOMEM, "Out of memory", "Out of memory"},
    {ENXIO, "Device unavailable", "Device unavailable"},
#ifdef ENOMEDIUM
    {ENOMEDIUM, "Disk not ready", "Disk not ready"},
#endif
#ifdef EMEDIUMTYPE
    {EMEDIUMTYPE, "Disk-media error", "Disk-media error"},
#endif
    {EIO, "Device I/O error", "Device I/O error"},
};

bool concernsBank(Operation operation) {
    switch (operation) {
    case Operation::FindPath:
    case Operation::OpenBank:
    case Operation::BankLength:
    case Operation::ReadBank:
    case Operation::CloseBank:
        return true;
    default:
        return false;
    }
}

// The step of the run in which each call of an operation comes.
unsigned stepOf(Operation operation, int call) {
    switch (operation) {
    case Operation::FindPath:
    case Operation::OpenBank:
    case Operation::BankLength:
        return 3;
    case Operation::ReadBank:
        return call == 1 ? 6 : 7;  // the header, then the rest of the bank
    case Operation::CheckOutput:
    case Operation::CreateOutput:
        return 8;
    case Operation::WriteOutput: {
        // The example bank's 8247 bytes go out in pieces of 4096: during
        // bank B's patch names, during the instrument section, and the rest
        // at the end.
        const unsigned steps[] = {10, 13, 14};
        return steps[call - 1];
    }
    default:
        return 14;
    }
}

class FaultSweep : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("x3demo.pcg", bankBytes(exampleBank()));
        dir_.write("x3demo.ins", kOld);
    }

    int convert(FaultyFileSystem& files, FakeTerminal& terminal) {
        FakeClock clock;
        Platform platform{files, terminal, clock};
        return runConverter(dir_ / "x3demo", platform);
    }

    static constexpr const char* kOld = "an older conversion";
    ScratchDirectory dir_;
};

TEST_F(FaultSweep, EveryFailingOperationEndsTheRunCleanly) {
    FaultyFileSystem counting;
    FakeTerminal cleanTerminal;
    ASSERT_EQ(convert(counting, cleanTerminal), kExitConverted) << cleanTerminal.output;
    const std::string converted = dir_.read("x3demo.ins");
    dir_.write("x3demo.ins", kOld);
    ASSERT_EQ(counting.calls.size(), 12u) << "every kind of file operation takes part";
    ASSERT_EQ(counting.calls[Operation::WriteOutput], 3);

    for (const auto& [operation, calls] : counting.calls) {
        for (int call = 1; call <= calls; ++call) {
            const LocationCode code = locationCode(stepOf(operation, call), operation);
            const std::string location(code.begin(), code.end());
            for (const ErrorKind& kind : kErrors) {
                SCOPED_TRACE(location + " errno " + std::to_string(kind.error));
                FaultyFileSystem files(Fault{operation, call, kind.error});
                FakeTerminal terminal;
                EXPECT_EQ(convert(files, terminal), kExitFailed);
                const std::string report =
                    std::string("\n") +
                    (concernsBank(operation) ? kind.bankMessage : kind.outputMessage) +
                    " in module TAVRIN   at address " + location + "\n";
                ASSERT_GE(terminal.output.size(), report.size());
                EXPECT_EQ(terminal.output.substr(terminal.output.size() - report.size()), report);
                // Only the directory's sync comes after the new file took
                // the old one's place.
                EXPECT_EQ(dir_.read("x3demo.ins"),
                          operation == Operation::SyncDirectory ? converted : kOld);
                dir_.write("x3demo.ins", kOld);
                EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"x3demo.ins", "x3demo.pcg"}));
            }
        }
    }
}

}  // namespace
}  // namespace tavrin
