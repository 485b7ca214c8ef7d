#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tavrin {

// Keeps a whole file in memory, for the files made without a disk.
class MemorySink final : public ByteSink {
public:
    Status write(std::string_view bytes) override {
        bytes_.append(bytes);
        return {};
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

}  // namespace tavrin
