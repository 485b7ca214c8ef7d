#include "platform/host.h"

#include <windows.h>

namespace tavrin {

void HostTerminal::write(std::string_view bytes) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0)
            return;  // nowhere left to report to
        bytes.remove_prefix(written);
    }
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
