#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/terminal.h"

namespace tavrin::testing {

// A console whose output is kept, with or without somebody at the keyboard.
class FakeTerminal final : public Terminal {
public:
    explicit FakeTerminal(bool interactive = false, std::string lineEnd = "\n")
        : interactive_(interactive), lineEnd_(std::move(lineEnd)) {}

    Status write(std::string_view bytes) override {
        output += bytes;
        return {};
    }
    std::string_view lineEnd() const override { return lineEnd_; }
    bool isInteractive() override { return interactive_; }
    void waitForKey() override { output += "<key>"; }

    std::string output;  // what was written, with "<key>" where a key was awaited

private:
    bool interactive_;
    std::string lineEnd_;
};

class FakeClock final : public Clock {
public:
    explicit FakeClock(std::optional<std::string> epoch = std::nullopt,
                       CivilDate local = CivilDate{1995, 3, 7})
        : epoch_(std::move(epoch)), local_(local) {}

    CivilDate localDate() override { return local_; }
    std::optional<std::string> sourceDateEpoch() override { return epoch_; }

private:
    std::optional<std::string> epoch_;
    CivilDate local_;
};

}  // namespace tavrin::testing
