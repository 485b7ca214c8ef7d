#include "bank_builder.h"

#include "bank/bank_layout.h"

namespace tavrin {

std::string bankBytes(const BankDescription& bank) {
    namespace layout = bank_layout;
    std::string bytes(BankDescription::kFullBankSize, static_cast<char>(bank.unreadFill));
    auto put = [&bytes](std::uint64_t offset, std::uint8_t value) {
        bytes.at(static_cast<std::size_t>(offset)) = static_cast<char>(value);
    };

    for (std::size_t i = 0; i < layout::kFileKindLength; ++i)
        put(layout::kFileKind + i, i < bank.fileKind.size() ? bank.fileKind[i] : 0);

    for (std::size_t p = 0; p < kPrograms; ++p) {
        const ProgramDescription& program = bank.programs[p];
        const std::uint64_t name =
            layout::kNameTable + (layout::kFirstProgramName + p) * kNameLength;
        for (std::size_t i = 0; i < kNameLength; ++i)
            put(name + i, i < program.name.size() ? program.name[i] : ' ');
        const std::uint64_t record = (p < kProgramsPerBank ? 0 : layout::kBankBDistance) +
                                     (p % kProgramsPerBank) * layout::kProgramRecordSize;
        put(layout::kModeA00 + record, program.mode);
        put(layout::kKitByteA00 + record, program.kit);
    }

    const std::uint64_t kitStart[kKits] = {layout::kKitA1, layout::kKitA2,
                                           layout::kKitA1 + layout::kBankBDistance,
                                           layout::kKitA2 + layout::kBankBDistance};
    for (std::size_t k = 0; k < kKits; ++k) {
        for (std::size_t e = 0; e < kKitEntries; ++e) {
            const KitEntry entry = e < bank.kits[k].size() ? bank.kits[k][e] : KitEntry{};
            const std::uint64_t at = kitStart[k] + e * layout::kKitEntrySize;
            put(at + layout::kKitEntrySound, entry.soundNumber);
            put(at + layout::kKitEntryKey, entry.key);
        }
    }

    bytes.resize(bank.size, static_cast<char>(bank.unreadFill));
    return bytes;
}

}  // namespace tavrin
