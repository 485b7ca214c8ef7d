#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tavrin::testing {

// A bank file held in memory; optionally every read fails.
class MemoryFile final : public InputFile {
public:
    explicit MemoryFile(std::string bytes, std::optional<FailureMessage> readFailure = {})
        : bytes_(std::move(bytes)), readFailure_(readFailure) {}

    std::uint64_t length() const override { return bytes_.size(); }

    Status readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                  std::size_t& got) override {
        got = 0;
        bytesRequested += buffer.size();
        if (readFailure_) return Status(*readFailure_, Operation::ReadBank);
        if (offset >= bytes_.size()) return {};
        got = std::min<std::size_t>(buffer.size(), bytes_.size() - static_cast<std::size_t>(offset));
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), got, buffer.begin());
        return {};
    }

    Status close() override { return {}; }

    std::uint64_t bytesRequested = 0;  // over every read, whatever each delivered

private:
    std::string bytes_;
    std::optional<FailureMessage> readFailure_;
};

}  // namespace tavrin::testing
