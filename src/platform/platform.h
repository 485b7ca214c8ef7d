#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/terminal.h"

namespace tavrin {

// Everything a run needs from the operating system.
struct Platform {
    FileSystem& files;
    Terminal& terminal;
    Clock& clock;
};

// The operating system this program was built for.
Platform& hostPlatform();

}  // namespace tavrin
