#include "convert/date_text.h"

#include <cstdint>

#include "ins/number_text.h"

namespace tavrin {
namespace {

constexpr std::uint64_t kEndOfYear9999 = 253402300799;  // 9999-12-31 23:59:59 UTC

}  // namespace

std::optional<CivilDate> dateFromEpoch(std::string_view seconds) {
    if (seconds.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : seconds) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > kEndOfYear9999) return std::nullopt;
    }
    return civilDateOfDay(static_cast<std::int64_t>(value / 86400));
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
