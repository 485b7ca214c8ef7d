#include <signal.h>
#include <unistd.h>

#include "platform/pending_output.h"

namespace tavrin {

void removeTemporaryFile(const char* temporaryPath) { ::unlink(temporaryPath); }

// The signal's handler was reset to its default action when it was taken:
// the signal sent again ends the program, in whichever thread takes it.
void endWith(int ending) {
    ::kill(::getpid(), ending);
    waitForTheEnd();
}

void waitForTheEnd() {
    for (;;) ::pause();
}

}  // namespace tavrin
