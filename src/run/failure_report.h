#pragma once

#include <array>
#include <string_view>

#include "platform/failure.h"
#include "run/console.h"

namespace tavrin {

std::string_view failureText(FailureMessage message);

// Where the failure arose: the step of the run, ":", the operation, each as
// four upper-case hexadecimal digits ("0003:0005").
using LocationCode = std::array<char, 9>;
LocationCode locationCode(unsigned step, Operation operation);

// A line end, then the one-line report, as in
// "Disk full in module TAVRIN   at address 000C:0009". It allocates no
// memory, so that running out of it can still be reported.
void printFailureReport(Console& console, unsigned step, const Failure& failure);

}  // namespace tavrin
