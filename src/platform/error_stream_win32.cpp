#include <windows.h>

#include <string>

#include "platform/error_stream.h"

namespace tavrin {

void writeStandardError(std::string_view bytes) {
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    // A console shows its own (OEM) code page, while names and paths are in
    // the ANSI code page the file calls use: through UTF-16 and the
    // console's wide call, a name shows as it does in Explorer.
    DWORD mode = 0;
    if (GetConsoleMode(errors, &mode) && !bytes.empty()) {
        const int count = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                              nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(count), L'\0');
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                            count);
        DWORD written = 0;
        WriteConsoleW(errors, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    // Redirected, the bytes go out as they are.
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(errors, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0)
            return;
        bytes.remove_prefix(written);
    }
}

}  // namespace tavrin
