#include "convert/date_text.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace tavrin {
namespace {

using testing::FakeClock;

TEST(DateText, IsMonthDayYear) {
    EXPECT_EQ(dateText(CivilDate{1995, 3, 7}), "03-07-1995");
    EXPECT_EQ(dateText(CivilDate{2026, 12, 22}), "12-22-2026");
    EXPECT_EQ(dateText(CivilDate{987, 1, 1}), "01-01-0987");
}

TEST(DateText, SourceDateEpochGivesTheUtcDate) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "01-01-1970"},
        {"86399", "01-01-1970"},
        {"86400", "01-02-1970"},
        {"794534400", "03-07-1995"},
        {"951782400", "02-29-2000"},
        {"1798156800", "12-25-2026"},
        {"253402300799", "12-31-9999"},
        {"0000000000000000000000794534400", "03-07-1995"},
    };
    for (const auto& [epoch, text] : cases) {
        const std::optional<CivilDate> date = dateFromEpoch(epoch);
        ASSERT_TRUE(date.has_value()) << epoch;
        EXPECT_EQ(dateText(*date), text) << epoch;
    }
}

TEST(DateText, UnusableSourceDateEpochFallsBackToTheLocalDate) {
    for (const char* epoch : {"", "253402300800", "99999999999999999999999", "-1", " 1", "1 ",
                              "12a", "1e9", "+5"}) {
        EXPECT_FALSE(dateFromEpoch(epoch).has_value()) << '"' << epoch << '"';
        FakeClock clock(std::string(epoch), CivilDate{1995, 3, 7});
        EXPECT_EQ(dateText(runDate(clock)), "03-07-1995") << '"' << epoch << '"';
    }
    FakeClock unset(std::nullopt, CivilDate{2001, 9, 30});
    EXPECT_EQ(dateText(runDate(unset)), "09-30-2001");
    FakeClock set("0", CivilDate{2001, 9, 30});
    EXPECT_EQ(dateText(runDate(set)), "01-01-1970");
}

}  // namespace
}  // namespace tavrin
