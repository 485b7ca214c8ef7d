#pragma once

#include <array>
#include <cstdint>

#include "bank/bank_image.h"
#include "platform/file_system.h"

namespace tavrin {

struct BankHeader {
    std::array<std::uint8_t, 5> bytes{};  // as read, for the refusal message
    bool accepted = false;
};

// Reads the file kind and accepts exactly "KORG5".
Status checkBankHeader(InputFile& file, BankHeader& header);

// Reads the program names, mode and kit bytes and the four drum kits.
Status readBankImage(InputFile& file, BankImage& image);

}  // namespace tavrin
