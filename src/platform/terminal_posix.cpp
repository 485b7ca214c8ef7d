#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/error_map_posix.h"
#include "platform/host.h"

namespace tavrin {
namespace {

// The terminal's modes while a key is awaited, for the signal handler that
// puts them back when the wait is cut short.
termios savedModes;

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

extern "C" void restoreAndReraise(int signal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

Status HostTerminal::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Status(messageForErrno(errno, FileRole::Output), Operation::WriteOutput);
        if (n == 0) return Status(FailureMessage::DeviceIoError, Operation::WriteOutput);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::string_view HostTerminal::lineEnd() const { return "\n"; }

bool HostTerminal::isInteractive() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

void HostTerminal::waitForKey() {
    // The pause keeps a key that was still held down from answering the prompt.
    timespec pause{0, 500'000'000};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }

    if (::tcgetattr(STDIN_FILENO, &savedModes) != 0) return;
    struct sigaction previous[std::size(kEndingSignals)];
    struct sigaction restore {};
    restore.sa_handler = restoreAndReraise;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &restore, &previous[i]);

    termios waiting = savedModes;
    waiting.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    waiting.c_cc[VMIN] = 1;
    waiting.c_cc[VTIME] = 0;
    // TCSAFLUSH discards whatever was typed before the prompt.
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &waiting) == 0) {
        char key;
        while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
        }
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
    }

    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        ::sigaction(kEndingSignals[i], &previous[i], nullptr);
}

}  // namespace tavrin
