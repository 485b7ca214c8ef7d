#include "platform/zone_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_bytes.h"

#ifndef _WIN32
#include <cstdlib>

#include "platform/host.h"
#endif

namespace tavrin {
namespace {

// A zone for the fixtures: its transitions (moment, type) and its types
// (offset, daylight), written as a TZif file of version 1 (32-bit times
// only) or version 2 (both blocks, and the rule line at the end).
struct Zone {
    std::vector<std::pair<std::int64_t, std::uint8_t>> transitions;
    std::vector<std::pair<std::int32_t, bool>> types;
    char version = '2';
    std::uint32_t leapSeconds = 0;
    std::string rule = "\nCET-1CEST,M3.5.0,M10.5.0/3\n";
};

// The names of the fixtures' two types, each ended by a NUL.
constexpr std::string_view kTypeNames("CET\0CEST\0", 9);

void putBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putBytes(std::vector<std::uint8_t>& out, std::string_view bytes) {
    for (const char c : bytes) out.push_back(static_cast<std::uint8_t>(c));
}

void putBlock(std::vector<std::uint8_t>& out, const Zone& zone, int timeSize) {
    putBytes(out, "TZif");
    out.push_back(static_cast<std::uint8_t>(zone.version));
    out.resize(out.size() + 15);
    for (const std::size_t count : {zone.types.size(), zone.types.size(),
                                    std::size_t{zone.leapSeconds}, zone.transitions.size(),
                                    zone.types.size(), kTypeNames.size()})
        putBigEndian(out, count, 4);
    for (const auto& [moment, type] : zone.transitions)
        putBigEndian(out, static_cast<std::uint64_t>(moment), timeSize);
    for (const auto& [moment, type] : zone.transitions) out.push_back(type);
    for (const auto& [offset, daylight] : zone.types) {
        putBigEndian(out, static_cast<std::uint32_t>(offset), 4);
        out.push_back(daylight ? 1 : 0);
        out.push_back(daylight ? 4 : 0);  // where the type's name starts in kTypeNames
    }
    putBytes(out, kTypeNames);
    for (std::uint32_t i = 0; i < zone.leapSeconds; ++i) {
        putBigEndian(out, 0, timeSize);  // the moment of the leap second
        putBigEndian(out, 1, 4);         // the correction from then on
    }
    out.resize(out.size() + 2 * zone.types.size());
}

std::vector<std::uint8_t> tzif(const Zone& zone) {
    std::vector<std::uint8_t> file;
    putBlock(file, zone, 4);
    if (zone.version != 0) {
        putBlock(file, zone, 8);
        putBytes(file, zone.rule);
    }
    return file;
}

constexpr std::int32_t kWinter = 3600;
constexpr std::int32_t kSummer = 7200;
constexpr std::int64_t kMarch = 1711846800;    // 2024-03-31 01:00 UTC
constexpr std::int64_t kOctober = 1729990800;  // 2024-10-27 01:00 UTC

// Summer time first, so that the type of standard time is not the first.
Zone twoTransitions() {
    return Zone{{{kMarch, 0}, {kOctober, 1}}, {{kSummer, true}, {kWinter, false}}};
}

TEST(ZoneFile, TakesTheTypeOfTheLastTransitionBeforeTheMoment) {
    const std::vector<std::uint8_t> file = tzif(twoTransitions());
    const std::pair<std::int64_t, std::optional<std::int32_t>> cases[] = {
        {kMarch - 1, kWinter},  // before the first: the first type of standard time
        {kMarch, kSummer},      // a transition takes effect at its moment
        {kOctober - 1, kSummer},
        {kOctober, std::nullopt},  // from the last on the rule at the end decides
        {kOctober + 86400 * 365, std::nullopt},
    };
    for (const auto& [moment, offset] : cases) EXPECT_EQ(zoneOffsetAt(file, moment), offset) << moment;
}

TEST(ZoneFile, WithoutARuleTheLastTypeHoldsOn) {
    Zone zone = twoTransitions();
    zone.version = 0;
    EXPECT_EQ(zoneOffsetAt(tzif(zone), kOctober + 86400 * 365), kWinter);

    // No transitions at all, as in UTC: the one type holds always.
    const Zone utc{{}, {{0, false}}, '2', 0, "\nUTC0\n"};
    EXPECT_EQ(zoneOffsetAt(tzif(utc), kMarch), 0);
}

// After the table a closing rule of standard time alone gives its offset
// (hours west of UTC); one with daylight saving time is left undecided.
TEST(ZoneFile, AfterTheTableARuleOfStandardTimeHolds) {
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        {"\nJST-9\n", 9 * 3600},
        {"\n<+0530>-5:30\n", 5 * 3600 + 30 * 60},
        {"\n<-03>3\n", -3 * 3600},
        {"\nLMT+0:25:21\n", -(25 * 60 + 21)},
        {"\nEST5EDT,M3.2.0,M11.1.0\n", std::nullopt},
        {"\nXX5\n", std::nullopt},  // a name is three letters at least
        {"\nEST5:60\n", std::nullopt},
        {"\n\n", std::nullopt},
    };
    for (const auto& [rule, offset] : cases) {
        Zone zone = twoTransitions();
        zone.rule = rule;
        EXPECT_EQ(zoneOffsetAt(tzif(zone), kOctober), offset) << rule;
    }
}

TEST(ZoneFile, LeavesWhatItCannotDecideToTheCLibrary) {
    Zone leap = twoTransitions();
    leap.leapSeconds = 1;
    Zone badIndex = twoTransitions();
    badIndex.transitions[1].second = 2;
    Zone noTypes = twoTransitions();
    noTypes.transitions.clear();
    noTypes.types.clear();
    std::vector<std::uint8_t> badMagic = tzif(twoTransitions());
    badMagic[0] = 'X';
    std::vector<std::uint8_t> cutShort = tzif(twoTransitions());
    cutShort.resize(cutShort.size() / 2);
    Zone noRule = twoTransitions();
    noRule.rule = "";
    Zone unendedRule = twoTransitions();
    unendedRule.rule = "\nCET-1CEST,M3.5.0,M10.5.0/3";
    Zone afterTheRule = twoTransitions();
    afterTheRule.rule += "more\n";
    // The second header's first count, of UT/local indicators, says one
    // more than there are types, and one more byte follows the block.
    const Zone indicated = twoTransitions();
    std::vector<std::uint8_t> moreIndicators = tzif(indicated);
    const std::size_t second = tzif(Zone{indicated.transitions, indicated.types, 0, 0, ""}).size();
    ASSERT_EQ(moreIndicators[second], 'T');
    moreIndicators[second + 20 + 3] = 3;
    moreIndicators.insert(moreIndicators.end() - static_cast<std::ptrdiff_t>(indicated.rule.size()), 0);

    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"leap seconds", tzif(leap)},     {"a type index past the types", tzif(badIndex)},
        {"no types", tzif(noTypes)},      {"not a TZif file", badMagic},
        {"cut short", cutShort},          {"empty", {}},
        {"version 2 without its rule line", tzif(noRule)},
        {"a rule line without its end", tzif(unendedRule)},
        {"bytes after the rule line", tzif(afterTheRule)},
        {"more indicators than types", moreIndicators},
    };
    for (const auto& [what, file] : cases) EXPECT_EQ(zoneOffsetAt(file, kMarch), std::nullopt) << what;
}

#ifndef _WIN32
// Every zone the system has, at moments from 1900 to 2040 and around each
// of its transitions: where the file decides the offset, it is the one the
// C library gives.
TEST(ZoneFile, AgreesWithTheCLibraryOnEveryZoneOfTheSystem) {
    const std::filesystem::path zones = "/usr/share/zoneinfo";
    if (!std::filesystem::is_directory(zones)) GTEST_SKIP() << "no zone files (tzdata)";
    const char* saved = std::getenv("TZ");
    const std::optional<std::string> previous = saved ? std::optional(std::string(saved)) : std::nullopt;

    std::size_t decided = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(zones)) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = testing::fileBytes(entry.path().string());
        if (bytes.compare(0, 4, "TZif") != 0) continue;
        const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
        std::string zone = ":";  // TZ naming a file
        zone += entry.path().string();
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
        std::vector<std::int64_t> moments;
        for (std::int64_t m = -2208988800; m < 2208988800; m += 86400 * 182 + 3601) moments.push_back(m);
        const std::size_t steps = moments.size();
        for (std::size_t i = 0; i + 1 < steps; ++i) {
            const std::optional<std::int32_t> before = zoneOffsetAt(file, moments[i]);
            const std::optional<std::int32_t> after = zoneOffsetAt(file, moments[i + 1]);
            if (before && after && *before != *after) {
                // A change between the two: find its moment, and look on both sides.
                std::int64_t low = moments[i], high = moments[i + 1];
                while (high - low > 1) {
                    const std::int64_t middle = low + (high - low) / 2;
                    (zoneOffsetAt(file, middle) == before ? low : high) = middle;
                }
                moments.insert(moments.end(), {low, high});
            }
        }
        for (const std::int64_t moment : moments) {
            const std::optional<std::int32_t> offset = zoneOffsetAt(file, moment);
            if (!offset) continue;
            const std::time_t t = static_cast<std::time_t>(moment);
            std::tm local{};
            ASSERT_NE(::localtime_r(&t, &local), nullptr);
            ASSERT_EQ(*offset, local.tm_gmtoff) << entry.path() << " at " << moment;
            ++decided;
        }
    }
    if (previous) {
        ::setenv("TZ", previous->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    EXPECT_GT(decided, 0u);
}

// Without TZ the date is today's in the zone of /etc/localtime, as the C
// library has it.
TEST(HostClock, LocalDateIsTheCLibrarysWithoutTz) {
    const char* saved = std::getenv("TZ");
    const std::optional<std::string> previous = saved ? std::optional(std::string(saved)) : std::nullopt;
    ::unsetenv("TZ");
    ::tzset();
    HostClock clock;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ASSERT_NE(::localtime_r(&now, &local), nullptr);
        const CivilDate date = clock.localDate();
        if (std::time(nullptr) / 60 != now / 60) continue;  // the date may have turned meanwhile
        EXPECT_EQ(date.year, local.tm_year + 1900);
        EXPECT_EQ(date.month, local.tm_mon + 1);
        EXPECT_EQ(date.day, local.tm_mday);
        break;
    }
    if (previous) ::setenv("TZ", previous->c_str(), 1);
    ::tzset();
}
#endif

}  // namespace
}  // namespace tavrin
