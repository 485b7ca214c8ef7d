#pragma once

#include "platform/failure.h"

namespace tavrin {

// Maps an errno value onto the message of the failure report.
FailureMessage messageForErrno(int error, FileRole role);

}  // namespace tavrin
