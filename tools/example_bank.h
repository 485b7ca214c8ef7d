#pragma once

#include "bank_builder.h"

namespace tavrin {

// The bank of examples/x3demo.pcg: plausible programs, some in double and
// drum mode, and four drum kits.
BankDescription exampleBank();

// The most work a bank can give the converter: every program in drum mode,
// each kit with 60 entries on 60 different keys.
BankDescription worstCaseBank();

}  // namespace tavrin
