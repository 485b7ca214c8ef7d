#pragma once

namespace tavrin {

// The temporary output file being written, if any, for a signal handler to
// remove. The name is set before the file's first write and cleared once the
// file is removed or has taken its target's place.
void setPendingOutput(const char* temporaryPath);

// The pending temporary output's path, or none.
const char* pendingOutputPath();

// Removes the pending temporary output; safe to call in a signal handler.
void removePendingOutput();

// Makes an interrupt, a termination request or a hang-up remove the pending
// output before the program ends as the signal asks. Called with those
// signals held, before the first temporary output is made.
void armOutputRemoval();

}  // namespace tavrin
