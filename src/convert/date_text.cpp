#include "convert/date_text.h"

#include <cstdint>

#include "ins/number_text.h"

namespace tavrin {
namespace {

constexpr std::uint64_t kEndOfYear9999 = 253402300799;  // 9999-12-31 23:59:59 UTC

// Days since 1970-01-01 to a date of the proleptic Gregorian calendar, by
// counting in eras of 400 years that start on a 1 March.
CivilDate civilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return CivilDate{year, month, day};
}

}  // namespace

std::optional<CivilDate> dateFromEpoch(std::string_view seconds) {
    if (seconds.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : seconds) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > kEndOfYear9999) return std::nullopt;
    }
    return civilFromDays(static_cast<std::int64_t>(value / 86400));
}

CivilDate runDate(Clock& clock) {
    if (const std::optional<std::string> epoch = clock.sourceDateEpoch()) {
        if (const std::optional<CivilDate> date = dateFromEpoch(*epoch)) return *date;
    }
    return clock.localDate();
}

std::string dateText(CivilDate date) {
    const auto digits = [](int value, std::size_t least) {
        return NumberText(static_cast<unsigned>(value), least);
    };
    std::string text(digits(date.month, 2));
    text.append("-").append(digits(date.day, 2)).append("-").append(digits(date.year, 4));
    return text;
}

}  // namespace tavrin
