#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {

struct CivilDate {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

// The date of a day counted from 1970-01-01 (day 0) in the proleptic
// Gregorian calendar, for days from 0000-03-01 on, by counting in eras of
// 400 years that start on a 1 March.
constexpr CivilDate civilDateOfDay(std::int64_t days) {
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

class Clock {
public:
    virtual ~Clock() = default;

    // Today's date in the local time zone.
    virtual CivilDate localDate() = 0;

    // The SOURCE_DATE_EPOCH environment variable, when it is set.
    virtual std::optional<std::string> sourceDateEpoch() = 0;
};

}  // namespace tavrin
