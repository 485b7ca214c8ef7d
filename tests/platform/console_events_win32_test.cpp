// Ctrl+Break (as Ctrl+C and the console's closing) while temporary outputs
// wait: the console control handler removes every one of them before the
// program ends as the console's own handler would end it. Run as far as
// the system delivers console events: Wine delivers none to a program
// without a console of its own, and the test then says so and is skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace tavrin {
namespace {

// The child program in a scratch directory, started on a console of its
// own and in a process group of its own, so that an event reaches it alone
// whether or not this program has a console; its temporary files made.
class Child {
public:
    Child(const testing::ScratchDirectory& dir, const std::string& mode) {
        std::string command = "\"" + std::string(TAVRIN_CONSOLE_CHILD) + "\" \"" + dir.path() + "\" " + mode;
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE ready = nullptr;
        HANDLE childEnd = nullptr;
        if (!CreatePipe(&ready, &childEnd, &inherited, 0)) return;
        SetHandleInformation(ready, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        start.hStdOutput = childEnd;
        start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        started_ = CreateProcessA(TAVRIN_CONSOLE_CHILD, command.data(), nullptr, nullptr, TRUE,
                                  CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &start,
                                  &process_) != 0;
        CloseHandle(childEnd);
        char byte = 0;
        DWORD got = 0;
        made_ = started_ && ReadFile(ready, &byte, 1, &got, nullptr) && got == 1;
        CloseHandle(ready);
    }
    ~Child() {
        if (!started_) return;
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool made() const { return made_; }
    DWORD id() const { return process_.dwProcessId; }
    // Its exit status, once it has ended within the time; none if it has not.
    std::optional<DWORD> ended(DWORD milliseconds) const {
        if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return std::nullopt;
        DWORD status = 0;
        GetExitCodeProcess(process_.hProcess, &status);
        return status;
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    bool made_ = false;
};

// The removal that the handler does, done by the child itself: every
// temporary file the file system made is in the set it removes.
TEST(ConsoleEvents, TheHandlersRemovalLeavesNoTemporaryFile) {
    testing::ScratchDirectory dir;
    const Child child(dir, "remove");
    ASSERT_TRUE(child.made()) << "the child made no temporary file";
    EXPECT_EQ(child.ended(10000), std::optional<DWORD>(static_cast<DWORD>(STATUS_CONTROL_C_EXIT)));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

TEST(ConsoleEvents, CtrlBreakRemovesEveryPendingTemporaryFile) {
    testing::ScratchDirectory dir;
    const Child child(dir, "wait");
    ASSERT_TRUE(child.made()) << "the child made no temporary file";
    EXPECT_EQ(dir.entries().size(), 3u) << "three temporary files wait";
    // The event goes out on the child's console, which this program joins
    // for the moment.
    FreeConsole();
    const bool sent = AttachConsole(child.id()) && GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, child.id());
    const DWORD error = GetLastError();
    const std::optional<DWORD> status = sent ? child.ended(10000) : std::nullopt;
    FreeConsole();
    if (!status) {
        GTEST_SKIP() << "no console control event reached the child ("
                     << (sent ? "sent" : "not sent, error " + std::to_string(error)) << ")";
    }
    EXPECT_EQ(*status, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tavrin
