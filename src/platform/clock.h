#pragma once

#include <optional>
#include <string>

namespace tavrin {

struct CivilDate {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

class Clock {
public:
    virtual ~Clock() = default;

    // Today's date in the local time zone.
    virtual CivilDate localDate() = 0;

    // The SOURCE_DATE_EPOCH environment variable, when it is set.
    virtual std::optional<std::string> sourceDateEpoch() = 0;
};

}  // namespace tavrin
