#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bank/bank_image.h"
#include "support/fixture_banks.h"

namespace tavrin::testing {

// A bank image of random bytes, seeded: names of any byte (control bytes,
// XML's special characters, brackets, code page 1252's unassigned bytes),
// any mode and kit byte, kit entries of any sound on any key, 128 to 255
// among them. Seed 0 instead gives the program and combination names every
// byte from 0 to 255 in turn.
inline BankImage randomImage(unsigned seed) {
    std::mt19937 random(seed);
    auto byte = [&] { return static_cast<std::uint8_t>(random() % 256); };
    BankImage image;
    for (std::size_t p = 0; p < kPrograms; ++p) {
        for (std::size_t i = 0; i < kNameLength; ++i) {
            const auto sweep = static_cast<std::uint8_t>((p * kNameLength + i) % 256);
            image.programName[p][i] = seed == 0 ? sweep : byte();
            const auto reversed = static_cast<std::uint8_t>(255 - sweep);
            image.combinationName[p][i] = seed == 0 ? reversed : byte();
        }
        image.programMode[p] = static_cast<std::uint8_t>(random() % 4);
        image.programKit[p] = static_cast<std::uint8_t>(random() % 20);
    }
    for (Kit& kit : image.kit) {
        for (KitEntry& entry : kit) entry = {byte(), byte()};
    }
    return image;
}

// Stems as a system may give them: blanks, XML's special characters,
// brackets, control characters, UTF-8 beyond code page 1252, and bytes
// that are not UTF-8 (a Windows file name in its ANSI code page).
inline const std::vector<std::string> kOddStems = {
    "x3demo", "My Bank", "a&b<c>\"d'e", "[odd] name", "tab\there",
    "caf\xC3\xA9 \xE2\x82\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", "ansi \xE9\x80", "x Kit A1",
};

// The banks the formats' readers check: the fixture banks under their own
// names, then eight random banks under the odd stems.
inline std::vector<std::pair<std::string, BankImage>> banksToCheck() {
    std::vector<std::pair<std::string, BankImage>> banks;
    for (const FixtureBank& fixture : fixtureBanks()) banks.emplace_back(fixture.name, imageOf(fixture.bank));
    for (unsigned seed = 0; seed < 8; ++seed)
        banks.emplace_back(kOddStems[seed % kOddStems.size()], randomImage(seed));
    return banks;
}

}  // namespace tavrin::testing
