#pragma once

#include "platform/terminal.h"

namespace tavrin {

class WindowsTerminal final : public Terminal {
public:
    void write(std::string_view bytes) override;
    std::string_view lineEnd() const override;
    bool isInteractive() override;
    void waitForKey() override;
};

}  // namespace tavrin
