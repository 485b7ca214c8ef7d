#include "support/kit_byte_banks.h"

#include <bitset>

#include <gtest/gtest.h>

#include "bank/bank_reader.h"
#include "example_bank.h"
#include "ins/ins_file.h"
#include "support/memory_file.h"

namespace tavrin::testing {

bool usesEveryKitByte(const BankDescription& bank) {
    std::bitset<16> used;
    for (const ProgramDescription& program : bank.programs) {
        if (program.mode == kDrumMode && program.kit < used.size()) used.set(program.kit);
    }
    return used.all();
}

std::vector<FixtureBank> banksWithEveryKitByte() {
    std::vector<FixtureBank> banks;
    for (FixtureBank& fixture : fixtureBanks()) {
        if (usesEveryKitByte(fixture.bank)) banks.push_back(std::move(fixture));
    }
    banks.push_back({"worstcase", worstCaseBank()});
    return banks;
}

ConvertedBank convertInMemory(const FixtureBank& fixture) {
    ConvertedBank converted;
    for (const char c : fixture.name)
        converted.baseName += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    MemoryFile file(bankBytes(fixture.bank));
    EXPECT_TRUE(readBankImage(file, converted.image).ok()) << fixture.name;
    converted.insBytes = insFileBytes(converted.image, converted.baseName, "12-22-2026");
    return converted;
}

}  // namespace tavrin::testing
