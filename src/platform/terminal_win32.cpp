#include "platform/host.h"

#include <windows.h>

#include "platform/error_map_win32.h"

namespace tavrin {

namespace {

// A console shows text in its own (OEM) code page, while names and paths are
// in the ANSI code page the file calls use: converted to UTF-16 and written
// with the console's wide call, "b\xe4nk" shows as it does in Explorer.
// Pieces of up to 256 bytes are converted on the stack, never splitting a
// character of a double-byte code page, so that writing needs no memory.
Status writeFailure() {
    return Status(messageForWin32Error(GetLastError(), FileRole::Output), Operation::WriteOutput);
}

Status writeToConsole(HANDLE console, std::string_view bytes) {
    constexpr std::size_t kPiece = 256;
    while (!bytes.empty()) {
        std::size_t length = 0;
        while (length < bytes.size() && length < kPiece) {
            const bool lead = IsDBCSLeadByte(static_cast<BYTE>(bytes[length])) != 0;
            if (lead && length + 2 > kPiece) break;
            length += lead && length + 1 < bytes.size() ? 2 : 1;
        }
        wchar_t wide[kPiece];
        const int count = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(length),
                                              wide, static_cast<int>(kPiece));
        DWORD written = 0;
        if (count <= 0 || !WriteConsoleW(console, wide, static_cast<DWORD>(count), &written, nullptr))
            return writeFailure();
        bytes.remove_prefix(length);
    }
    return {};
}

}  // namespace

Status HostTerminal::write(std::string_view bytes) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // Redirected output gets the bytes as they are.
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode)) return writeToConsole(output, bytes);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            return writeFailure();
        if (written == 0) return Status(FailureMessage::DeviceIoError, Operation::WriteOutput);
        bytes.remove_prefix(written);
    }
    return {};
}

std::string_view HostTerminal::lineEnd() const { return "\r\n"; }

bool HostTerminal::isInteractive() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void HostTerminal::waitForKey() {
    // The pause keeps a key that was still held down from answering the prompt.
    Sleep(500);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    // Console input read this way is never echoed, so there is nothing to restore.
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputA(input, &record, 1, &read) || read == 0) return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
    }
}

}  // namespace tavrin
