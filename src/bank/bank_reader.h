#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "bank/bank_image.h"
#include "platform/file_system.h"

namespace tavrin {

// Opens the bank file for reading only. file stays empty when there is no
// such file; its length() tells whether it holds anything.
inline Status openBankFile(FileSystem& files, const std::string& path,
                           std::unique_ptr<InputFile>& file) {
    return files.openForReading(path, file);
}

struct BankHeader {
    std::array<std::uint8_t, 5> bytes{};  // as read, for the refusal message
    bool accepted = false;
};

// Reads the file kind and accepts exactly "KORG5".
Status checkBankHeader(InputFile& file, BankHeader& header);

// Reads the program names, mode and kit bytes and the four drum kits.
Status readBankImage(InputFile& file, BankImage& image);

// Fills bytes from offset on. A read that reaches past the end of the file is
// no error: every byte that is not there reads as 0.
Status readBytes(InputFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes);

}  // namespace tavrin
