#pragma once

#include "bank_builder.h"

namespace tavrin {

// The bank of examples/x3demo.pcg: plausible programs, some in double and
// drum mode, and four drum kits.
BankDescription exampleBank();

}  // namespace tavrin
