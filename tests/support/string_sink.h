#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tavrin::testing {

// A sink that keeps everything written to it.
class StringSink final : public ByteSink {
public:
    Status write(std::string_view bytes) override {
        bytes_.append(bytes);
        return {};
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace tavrin::testing
