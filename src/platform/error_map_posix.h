#pragma once

#include "platform/failure.h"

namespace tavrin {

// Which file an error concerns; running out of file handles reads
// differently for the bank file and for the output.
enum class FileRole { Bank, Output };

// Maps an errno value onto the message of the failure report.
FailureMessage messageForErrno(int error, FileRole role);

}  // namespace tavrin
