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

    for (std::size_t c = 0; c < kCombinations; ++c) {
        const std::string& name = bank.combinations[c];
        for (std::size_t i = 0; i < kNameLength; ++i)
            put(layout::combinationNameOffset(c) + i, i < name.size() ? name[i] : ' ');
    }

    for (std::size_t p = 0; p < kPrograms; ++p) {
        const ProgramDescription& program = bank.programs[p];
        for (std::size_t i = 0; i < kNameLength; ++i)
            put(layout::nameOffset(p) + i, i < program.name.size() ? program.name[i] : ' ');
        put(layout::kModeA00 + layout::programRecord(p), program.mode);
        put(layout::kKitByteA00 + layout::programRecord(p), program.kit);
    }

    for (std::size_t k = 0; k < kKits; ++k) {
        for (std::size_t e = 0; e < kKitEntries; ++e) {
            const KitEntry entry = e < bank.kits[k].size() ? bank.kits[k][e] : KitEntry{};
            const std::uint64_t at = layout::kitEntryOffset(k, e);
            put(at + layout::kKitEntrySound, entry.soundNumber);
            put(at + layout::kKitEntryKey, entry.key);
        }
    }

    bytes.resize(bank.size, static_cast<char>(bank.unreadFill));
    return bytes;
}

}  // namespace tavrin
