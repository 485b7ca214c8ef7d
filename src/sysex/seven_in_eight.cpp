#include "sysex/seven_in_eight.h"

namespace tavrin {

void unpackSevenInEight(std::span<const std::uint8_t> packed, std::span<std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::size_t group = (i / 7) * 8;
        const std::size_t bit = i % 7;
        const std::size_t at = packedPlace(i);
        if (at >= packed.size()) {
            data[i] = 0;
            continue;
        }
        const auto top = static_cast<std::uint8_t>(((packed[group] >> bit) & 1u) << 7);
        data[i] = static_cast<std::uint8_t>(top | (packed[at] & 0x7fu));
    }
}

}  // namespace tavrin
