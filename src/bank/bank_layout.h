#pragma once

#include <cstddef>
#include <cstdint>

// Where a Korg X3 bank file (.pcg) keeps what the converter reads. Offsets
// are bytes from the start of the file; every value read is one byte.
namespace tavrin::bank_layout {

constexpr std::uint64_t kFileKind = 0;
constexpr std::size_t kFileKindLength = 5;

// 400 names of 10 bytes: 200 combination names, then programs A00 to B99.
constexpr std::uint64_t kNameTable = 88;
constexpr std::size_t kFirstProgramName = 200;

// Kit entries are 22 bytes: byte 0 the drum sound, byte 2 the key.
constexpr std::uint64_t kKitA1 = 4136;
constexpr std::uint64_t kKitA2 = 5456;
constexpr std::size_t kKitEntrySize = 22;
constexpr std::size_t kKitEntrySound = 0;
constexpr std::size_t kKitEntryKey = 2;

// Program records of bank A follow each other every 164 bytes.
constexpr std::uint64_t kModeA00 = 20386;
constexpr std::uint64_t kKitByteA00 = 20388;
constexpr std::size_t kProgramRecordSize = 164;

// Kits B1 and B2 and the programs of bank B lie this far after their
// counterparts of bank A.
constexpr std::uint64_t kBankBDistance = 32640;

}  // namespace tavrin::bank_layout
