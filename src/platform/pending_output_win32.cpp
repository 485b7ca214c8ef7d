#include <windows.h>

#include "platform/pending_output.h"

namespace tavrin {

void removeTemporaryFile(const char* temporaryPath) { DeleteFileA(temporaryPath); }

// As the console's own handler ends a program at Ctrl+C.
void endWith(int) { ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT)); }

void waitForTheEnd() {
    for (;;) Sleep(INFINITE);
}

}  // namespace tavrin
