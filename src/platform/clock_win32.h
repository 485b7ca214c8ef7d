#pragma once

#include "platform/clock.h"

namespace tavrin {

class WindowsClock final : public Clock {
public:
    CivilDate localDate() override;
    std::optional<std::string> sourceDateEpoch() override;
};

}  // namespace tavrin
