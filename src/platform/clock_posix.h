#pragma once

#include "platform/clock.h"

namespace tavrin {

class PosixClock final : public Clock {
public:
    CivilDate localDate() override;
    std::optional<std::string> sourceDateEpoch() override;
};

}  // namespace tavrin
