#pragma once

#include <string>
#include <vector>

#include "bank/bank_image.h"
#include "support/fixture_banks.h"

namespace tavrin::testing {

// Whether the bank's drum programs between them play every kit byte from 0
// to 15: the bank's own kits, the card kits and the ROM kits.
bool usesEveryKitByte(const BankDescription& bank);

// The fixture banks that do, and the worst-case bank (every program a drum
// program, kit bytes 0 to 15 in turn).
std::vector<FixtureBank> banksWithEveryKitByte();

// A bank converted in memory, as the converter writes it: the base name is
// the fixture's name in upper case.
struct ConvertedBank {
    std::string baseName;
    BankImage image;
    std::string insBytes;
};
ConvertedBank convertInMemory(const FixtureBank& fixture);

}  // namespace tavrin::testing
