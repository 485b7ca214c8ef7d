#pragma once

#include <string>
#include <vector>

#include "bank/bank_image.h"
#include "bank_builder.h"

namespace tavrin::testing {

struct FixtureBank {
    std::string name;  // the bank file is name + ".pcg", its golden file tests/golden/name.ins
    BankDescription bank;
};

// Banks that between them show every feature of the output: the example
// bank; "edges", full size, with every kind of mode, name byte, kit byte and
// kit entry; "short", a file that ends inside bank B's names.
std::vector<FixtureBank> fixtureBanks();

// What the bank reader makes of a described bank's bytes; a failed read
// fails the test.
BankImage imageOf(const BankDescription& bank);

}  // namespace tavrin::testing
