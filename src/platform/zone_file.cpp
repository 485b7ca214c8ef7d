#include "platform/zone_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tavrin {
namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kTypeSize = 6;  // offset (4 bytes), daylight flag, name index

std::uint64_t bigEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

// A header and the block of data after it; timeSize is 4 in the first
// block of a file and 8 in the second, which files of version 2 on have
// (the C library reads it after any version byte but 0).
struct Block {
    char version = 0;
    std::uint64_t utLocalCount = 0, standardWallCount = 0, leapCount = 0;
    std::uint64_t transitionCount = 0, typeCount = 0, nameBytes = 0;
    std::size_t timeSize = 0;
    std::span<const std::uint8_t> data;  // the block alone
    std::span<const std::uint8_t> rest;  // what follows it

    std::int64_t transition(std::size_t i) const {
        const std::uint64_t value = bigEndian(data.subspan(i * timeSize, timeSize));
        return timeSize == 4 ? static_cast<std::int32_t>(value) : static_cast<std::int64_t>(value);
    }
    std::uint8_t typeAfter(std::size_t i) const { return data[transitionCount * timeSize + i]; }
    std::span<const std::uint8_t> type(std::size_t t) const {
        return data.subspan(transitionCount * (timeSize + 1) + t * kTypeSize, kTypeSize);
    }
};

std::optional<Block> readBlock(std::span<const std::uint8_t> bytes, std::size_t timeSize) {
    static constexpr std::array<std::uint8_t, 4> kMagic{'T', 'Z', 'i', 'f'};
    if (bytes.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return std::nullopt;
    // The header's six counts, 4 bytes each from byte 20 on.
    const auto count = [&](std::size_t i) { return bigEndian(bytes.subspan(20 + 4 * i, 4)); };
    Block block;
    block.version = static_cast<char>(bytes[4]);
    block.utLocalCount = count(0);
    block.standardWallCount = count(1);
    block.leapCount = count(2);
    block.transitionCount = count(3);
    block.typeCount = count(4);
    block.nameBytes = count(5);
    block.timeSize = timeSize;
    // Each count is below 2^32, so the sum cannot overflow.
    const std::uint64_t size = block.transitionCount * (timeSize + 1) + block.typeCount * kTypeSize +
                               block.nameBytes + block.leapCount * (timeSize + 4) +
                               block.standardWallCount + block.utLocalCount;
    const std::span<const std::uint8_t> after = bytes.subspan(kHeaderSize);
    if (size > after.size()) return std::nullopt;
    block.data = after.subspan(0, size);
    block.rest = after.subspan(size);
    return block;
}

// What the C library checks before it takes a file: a file it refuses
// gives UTC there, so none is given here.
bool wellFormed(const Block& block) {
    if (block.typeCount == 0) return false;
    // Each type has at most one indicator of each kind.
    if (block.standardWallCount > block.typeCount || block.utLocalCount > block.typeCount)
        return false;
    for (std::size_t i = 0; i < block.transitionCount; ++i) {
        if (block.typeAfter(i) >= block.typeCount) return false;
    }
    for (std::size_t t = 0; t < block.typeCount; ++t) {
        const std::span<const std::uint8_t> type = block.type(t);
        if (type[4] > 1 || type[5] > block.nameBytes) return false;
    }
    return true;
}

// The rule line that ends a file of version 2 on and is all that follows
// the second block: "\n", a TZ string, "\n". None for a file that lacks it
// or has more after it.
std::optional<std::string_view> ruleLine(std::span<const std::uint8_t> rest) {
    if (rest.empty() || rest[0] != '\n') return std::nullopt;
    const auto end = std::find(rest.begin() + 1, rest.end(), '\n');
    if (end == rest.end() || end + 1 != rest.end()) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(rest.data()) + 1,
                            static_cast<std::size_t>(end - rest.begin() - 1));
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The offset that a rule of standard time alone gives, "JST-9" or
// "<+0530>-5:30": a name, then the time west of UTC as hours with minutes
// and seconds if need be. A rule with a part for daylight saving time
// gives none: working it out is left to the C library.
std::optional<std::int32_t> standardTimeOffset(std::string_view rule) {
    std::size_t at = 0;
    if (!rule.empty() && rule[0] == '<') {
        at = rule.find('>');
        if (at == std::string_view::npos) return std::nullopt;
        ++at;
    } else {
        while (at < rule.size() && isAsciiLetter(rule[at])) ++at;
        if (at < 3) return std::nullopt;
    }
    std::int32_t sign = 1;
    if (at < rule.size() && (rule[at] == '+' || rule[at] == '-')) sign = rule[at++] == '-' ? -1 : 1;
    std::int32_t seconds = 0;
    for (const std::int32_t unit : {3600, 60, 1}) {
        if (unit != 3600) {
            if (at == rule.size()) break;
            if (rule[at++] != ':') return std::nullopt;
        }
        std::int32_t value = 0;
        const std::size_t first = at;
        while (at < rule.size() && at - first < 2 && isDigit(rule[at])) value = value * 10 + (rule[at++] - '0');
        if (at == first || value > (unit == 3600 ? 24 : 59)) return std::nullopt;
        seconds += value * unit;
    }
    if (at != rule.size()) return std::nullopt;
    return -sign * seconds;
}

}  // namespace

std::optional<std::int32_t> zoneOffsetAt(std::span<const std::uint8_t> file, std::int64_t moment) {
    std::optional<Block> block = readBlock(file, 4);
    if (block && block->version != 0) block = readBlock(block->rest, 8);
    if (!block || block->leapCount != 0 || !wellFormed(*block)) return std::nullopt;
    // A file of version 2 on ends with its rule line and nothing else.
    const std::optional<std::string_view> rule =
        block->timeSize == 8 ? ruleLine(block->rest) : std::string_view();
    if (!rule) return std::nullopt;

    const std::size_t transitions = block->transitionCount;
    std::size_t type = 0;
    if (transitions == 0 || moment < block->transition(0)) {
        // Before the first transition, or with none: the first type of
        // standard time, or else the first type.
        while (type < block->typeCount && block->type(type)[4] != 0) ++type;
        if (type == block->typeCount) type = 0;
    } else if (moment >= block->transition(transitions - 1)) {
        // After the second block the rule at the file's end decides the
        // years after the table; without it the last type holds on.
        if (block->timeSize == 8) return standardTimeOffset(*rule);
        type = block->typeAfter(transitions - 1);
    } else {
        // transition(low) <= moment < transition(high)
        std::size_t low = 0;
        std::size_t high = transitions - 1;
        while (high - low > 1) {
            const std::size_t middle = low + (high - low) / 2;
            (block->transition(middle) <= moment ? low : high) = middle;
        }
        type = block->typeAfter(low);
    }
    return static_cast<std::int32_t>(bigEndian(block->type(type).subspan(0, 4)));
}

}  // namespace tavrin
