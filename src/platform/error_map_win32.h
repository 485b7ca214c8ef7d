#pragma once

#include "platform/failure.h"

namespace tavrin {

// Maps a Win32 error code (GetLastError) onto the message of the failure report.
FailureMessage messageForWin32Error(unsigned long error, FileRole role);

}  // namespace tavrin
