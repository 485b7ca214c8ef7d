#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bank/bank_image.h"
#include "sysex/dump_container.h"
#include "sysex/dump_problem.h"

namespace tavrin {

// A bank read from the X3's System Exclusive dumps: the all-program, the
// all-combination and the drum kit dump, or the all data dump that holds all
// three, each in any container dumpContainer knows, in any order, a later
// dump of a part replacing an earlier one.
struct DumpReading {
    BankImage image;  // what the dumps held; the rest stays zero
    BankParts parts{false, false, false};  // which dumps there were
    // Messages passed over that a person may want to know of:
    // "byte 1,234: a single-program dump has no place in a bank; passed over".
    std::vector<std::string> notices;
    // Set when the file is refused: the image is then empty and every part
    // false; the notices gathered before it are kept.
    std::optional<DumpProblem> problem;
};

DumpReading readDump(std::span<const std::uint8_t> file);

}  // namespace tavrin
