#include "sysex/seven_in_eight.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SevenInEight, PackedSizesAreTheDumpsOwn) {
    // The data sizes of the X3's dumps and the lengths they travel in.
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {0, 0}, {1, 2}, {6, 7}, {7, 8}, {8, 10}, {14, 16}, {15, 18},
        {164, 188},      // one program
        {136, 156},      // one combination
        {1680, 1920},    // the drum kits
        {27200, 31086},  // all combinations
        {32800, 37486},  // all programs
        {61708, 70524},  // all data: the global data, the kits, all combinations, all programs
    };
    for (const auto& [data, packed] : sizes) EXPECT_EQ(packedSize(data), packed) << data;
}

struct UnpackCase {
    const char* what;
    Bytes packed;
    Bytes data;
};

TEST(SevenInEight, UnpacksEachGroupBehindItsTopBits) {
    const UnpackCase cases[] = {
        {"no top bits", {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
         {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}},
        {"bit i is byte i's", {0x41, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x7f},
         {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0xff}},
        {"every top bit", {0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f},
         {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"a short last group", {0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x02, 0x01, 0x02},
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x01, 0x82}},
        // The top-bits byte's own top bit and the bits of bytes the group
        // does not have carry nothing.
        {"unused bits", {0x7e, 0x05}, {0x05}},
        {"nothing", {}, {}},
    };
    for (const UnpackCase& c : cases) {
        Bytes data(c.data.size(), 0xee);
        unpackSevenInEight(c.packed, data);
        EXPECT_EQ(data, c.data) << c.what;
    }
}

TEST(SevenInEight, BytesWithoutTheirGroupReadAsZero) {
    const Bytes packed = {0x7f, 0x01, 0x02};  // 2 of a group's 7 bytes
    Bytes data(9, 0xee);
    unpackSevenInEight(packed, data);
    EXPECT_EQ(data, (Bytes{0x81, 0x82, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tavrin
