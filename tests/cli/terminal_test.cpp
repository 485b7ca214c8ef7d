// The key prompt after a failure, through a pseudo-terminal: it appears only
// when both standard input and output are a terminal, ignores keys typed
// before it, ends on one key press and leaves the terminal as it was.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::ScratchDirectory;

constexpr std::string_view kPrompt = "Hit any key to return to system";

class TerminalRun {
public:
    // Starts the converter with standard input and output on a new
    // pseudo-terminal, or on /dev/null where the flag says so.
    TerminalRun(const ScratchDirectory& dir, const char* argument, bool inputOnTerminal,
                bool outputOnTerminal, bool echo = false) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        const std::string name = ::ptsname(master_);
        terminal_ = ::open(name.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(terminal_, 0);
        // Without echo, keys typed ahead cannot show up in the output at a
        // moment that depends on scheduling.
        if (!echo) {
            termios quiet = modes();
            quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
            ::tcsetattr(terminal_, TCSANOW, &quiet);
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::setsid();
            const int input = inputOnTerminal ? terminal_ : ::open("/dev/null", O_RDONLY);
            const int output = outputOnTerminal ? terminal_ : ::open("/dev/null", O_WRONLY);
            ::dup2(input, STDIN_FILENO);
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
            if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
            ::execl(TAVRIN_PROGRAM, TAVRIN_PROGRAM, argument, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    ~TerminalRun() {
        if (child_ > 0 && !ended_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        ::close(terminal_);
        ::close(master_);
    }
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    termios modes() const {
        termios modes{};
        ::tcgetattr(terminal_, &modes);
        return modes;
    }

    void type(std::string_view keys) const {
        EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads what the converter printed until text shows or time runs out.
    bool readUntil(std::string_view text, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (output.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd stream{master_, POLLIN, 0};
            if (::poll(&stream, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // The exit status, -1 for a signal, or nothing if the converter runs on.
    std::optional<int> end(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
    }

    void signal(int number) const { ::kill(child_, number); }

    std::string output;

private:
    int master_ = -1;
    int terminal_ = -1;
    pid_t child_ = -1;
    bool ended_ = false;
};

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

TEST(KeyPrompt, DiscardsTypedAheadKeysAndEndsOnOneKey) {
    ScratchDirectory dir;
    TerminalRun run(dir, "b*nk", true, true);
    const termios before = run.modes();
    run.type("typed ahead");
    ASSERT_TRUE(run.readUntil(kPrompt, 5s)) << run.output;
    // Past the pause the keys typed earlier are gone, so it still waits.
    EXPECT_FALSE(run.end(1500ms).has_value()) << "the typed-ahead keys ended the wait";
    run.type("k");
    EXPECT_EQ(run.end(3s), 1);
    run.readUntil("system\r\n", 1s);
    const std::string report =
        "\r\nBad file name in module TAVRIN   at address 0002:0001\r\n\r\n"
        "Hit any key to return to system\r\n";
    ASSERT_GE(run.output.size(), report.size());
    EXPECT_EQ(run.output.substr(run.output.size() - report.size()), report)
        << "a line end follows the key";
    EXPECT_TRUE(sameModes(run.modes(), before));
}

TEST(KeyPrompt, SignalDuringTheWaitRestoresTheTerminal) {
    ScratchDirectory dir;
    TerminalRun run(dir, "b*nk", true, true, true);
    const termios before = run.modes();
    ASSERT_TRUE(run.readUntil(kPrompt, 5s)) << run.output;
    std::this_thread::sleep_for(1s);  // past the pause, in the wait
    EXPECT_EQ(run.modes().c_lflag & (ECHO | ICANON), 0u) << "one key at a time, not echoed";
    run.signal(SIGTERM);
    EXPECT_EQ(run.end(3s), -1);
    EXPECT_TRUE(sameModes(run.modes(), before));
}

TEST(KeyPrompt, NoPromptWhenInputOrOutputIsRedirected) {
    for (const bool inputOnTerminal : {false, true}) {
        SCOPED_TRACE(inputOnTerminal ? "output redirected" : "input redirected");
        ScratchDirectory dir;
        TerminalRun run(dir, "b*nk", inputOnTerminal, !inputOnTerminal);
        EXPECT_EQ(run.end(3s), 1) << "it must not wait";
        if (!inputOnTerminal) {
            run.readUntil("0002:0001\r\n", 1s);
            EXPECT_EQ(run.output, "\r\nBad file name in module TAVRIN   at address 0002:0001\r\n");
        }
    }
}

}  // namespace
}  // namespace tavrin
