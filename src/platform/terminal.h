#pragma once

#include <string_view>

#include "platform/failure.h"

namespace tavrin {

// The console: standard output, and the keyboard behind standard input.
class Terminal {
public:
    virtual ~Terminal() = default;

    // Fails when not every byte reached standard output (a full disk, a
    // closed pipe); the console of tavrin goes on regardless.
    virtual Status write(std::string_view bytes) = 0;

    // What ends a console line on this system.
    virtual std::string_view lineEnd() const = 0;

    // True when both standard input and standard output are terminals, so
    // that somebody is there to read a message and press a key.
    virtual bool isInteractive() = 0;

    // After a short pause, discards keys typed ahead and waits for one key
    // press without echo, leaving the terminal as it was.
    virtual void waitForKey() = 0;
};

}  // namespace tavrin
