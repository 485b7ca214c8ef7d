#include "names/kit_names.h"

namespace tavrin {
namespace {

// Kit bytes 0 to 7: the bank's own kits and the card kits, whose sets are
// named after the bank.
constexpr std::array<std::string_view, 8> kBankKits = {
    " Kit A1",
    " Kit A2",
    " Kit B1",
    " Kit B2",
    " Kit C1 (CARD)",
    " Kit C2 (CARD)",
    " Kit D1 (CARD)",
    " Kit D2 (CARD)",
};

}  // namespace

const std::array<RomKit, 8> kRomKits = {{
    {0, "GM-129 GM Kit"},           // kit byte 8
    {16, "GM-130 Power Kit"},       // 9
    {24, "GM-135 Dance Kit"},       // 10
    {25, "GM-131 Analog Kit"},      // 11
    {32, "GM-132 Jazz Kit"},        // 12
    {40, "GM-133 Brush Kit"},       // 13
    {48, "GM-136 Orchestra Kit"},   // 14
    {64, "GM-134 Percussion Kit"},  // 15
}};

static_assert(kBankKits.size() + kRomKits.size() == kNamedKitBytes);

std::optional<std::string> kitSetName(std::uint8_t kitByte, std::string_view baseName) {
    if (kitByte < kBankKits.size()) return std::string(baseName) + std::string(kBankKits[kitByte]);
    if (kitByte < kBankKits.size() + kRomKits.size())
        return std::string(kRomKits[kitByte - kBankKits.size()].setName);
    return std::nullopt;
}

}  // namespace tavrin
