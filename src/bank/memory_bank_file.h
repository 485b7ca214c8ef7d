#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "bank/bank_layout.h"
#include "platform/file_system.h"

namespace tavrin {

// A bank file's bytes in memory, read as the reader reads a file: a read
// past the end delivers what is there. Reading it never fails.
class MemoryBankFile final : public InputFile {
public:
    explicit MemoryBankFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t length() const override { return bytes_.size(); }

    Status readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                  std::size_t& got) override {
        got = 0;
        if (offset >= bytes_.size()) return {};
        const auto start = static_cast<std::size_t>(offset);
        got = std::min(buffer.size(), bytes_.size() - start);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(start), got, buffer.begin());
        return {};
    }

    Status close() override { return {}; }

private:
    std::span<const std::uint8_t> bytes_;
};

// A conversion reads no byte of a bank file at or past this offset: the
// last byte it reads is the kit byte of program B99.
constexpr std::uint64_t kBankExtent =
    bank_layout::kKitByteA00 + bank_layout::programRecord(kPrograms - 1) + 1;

// The length of a whole bank file: it ends with program B99's record.
constexpr std::uint64_t kBankFileLength = bank_layout::kModeA00 - 10 +
                                          bank_layout::programRecord(kPrograms - 1) +
                                          bank_layout::kProgramRecordSize;
static_assert(kBankFileLength == 69416 && kBankExtent <= kBankFileLength);

}  // namespace tavrin
