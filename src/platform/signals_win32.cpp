#include "platform/signals.h"

namespace tavrin {

// Windows raises neither SIGPIPE nor SIGXFSZ: a failed write is reported as
// it is. Ctrl+C ends the program as the console's default handler does.
void prepareSignals() {}

// No handler removes pending output, so a thread may start as it is.
void startOutputThreads(const std::function<void()>& start) { start(); }

}  // namespace tavrin
