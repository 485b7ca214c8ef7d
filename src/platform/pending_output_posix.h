#pragma once

namespace tavrin {

// The temporary output file being written, if any, for a signal handler to
// remove. The name is set before the file's first write and cleared once the
// file is removed or has taken its target's place.
void setPendingOutput(const char* temporaryPath);

// Removes the pending temporary output; safe to call in a signal handler.
void removePendingOutput();

}  // namespace tavrin
