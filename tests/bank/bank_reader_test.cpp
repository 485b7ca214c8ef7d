#include "bank/bank_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "bank_builder.h"
#include "support/memory_file.h"

namespace tavrin {
namespace {

using testing::MemoryFile;

ProgramName nameOf(std::string_view text) {
    ProgramName name{};
    for (std::size_t i = 0; i < kNameLength; ++i) name[i] = static_cast<std::uint8_t>(text[i]);
    return name;
}

BankImage read(const std::string& bytes) {
    MemoryFile file(bytes);
    BankImage image;
    EXPECT_TRUE(readBankImage(file, image).ok());
    return image;
}

// The offsets here are written out as numbers, independently of the
// reader's own constants, so that a wrong constant shows. Each row puts one
// byte at its place in the file and says where the reader must deliver it.
struct ByteField {
    std::size_t offset;
    std::uint8_t value;
    const char* field;
    std::function<std::uint8_t(const BankImage&)> read;
};

TEST(BankReader, ReadsEachFieldFromItsOffset) {
    const ByteField fields[] = {
        {20386, 2, "mode of A00", [](const BankImage& i) { return i.programMode[0]; }},
        {20388, 3, "kit byte of A00", [](const BankImage& i) { return i.programKit[0]; }},
        {36622, 1, "mode of A99", [](const BankImage& i) { return i.programMode[99]; }},
        {36624, 15, "kit byte of A99", [](const BankImage& i) { return i.programKit[99]; }},
        {53026, 2, "mode of B00", [](const BankImage& i) { return i.programMode[100]; }},
        {53028, 9, "kit byte of B00", [](const BankImage& i) { return i.programKit[100]; }},
        {69262, 7, "mode of B99", [](const BankImage& i) { return i.programMode[199]; }},
        {69264, 4, "kit byte of B99", [](const BankImage& i) { return i.programKit[199]; }},
        {4136, 1, "kit A1 entry 0 sound", [](const BankImage& i) { return i.kit[0][0].soundNumber; }},
        {4138, 36, "kit A1 entry 0 key", [](const BankImage& i) { return i.kit[0][0].key; }},
        {6754, 164, "kit A2 entry 59 sound", [](const BankImage& i) { return i.kit[1][59].soundNumber; }},
        {6756, 127, "kit A2 entry 59 key", [](const BankImage& i) { return i.kit[1][59].key; }},
        {36776, 11, "kit B1 entry 0 sound", [](const BankImage& i) { return i.kit[2][0].soundNumber; }},
        {36778, 35, "kit B1 entry 0 key", [](const BankImage& i) { return i.kit[2][0].key; }},
        {39394, 57, "kit B2 entry 59 sound", [](const BankImage& i) { return i.kit[3][59].soundNumber; }},
        {39396, 51, "kit B2 entry 59 key", [](const BankImage& i) { return i.kit[3][59].key; }},
    };
    const std::pair<std::size_t, std::string_view> names[] = {
        {2088, "Grand Pno "},  // name table entry 200: A00
        {3078, "Last of A "},  // entry 299: A99
        {3088, "First of B"},  // entry 300: B00
        {4078, "Last of B "},  // entry 399: B99
    };
    const std::size_t namedPrograms[] = {0, 99, 100, 199};
    const std::pair<std::size_t, std::string_view> combinationNames[] = {
        {88, "Combi A00 "},    // entry 0: combination A00
        {1078, "Combi A99 "},  // entry 99
        {1088, "Combi B00 "},  // entry 100
        {2078, "Combi B99 "},  // entry 199
    };
    const std::size_t namedCombinations[] = {0, 99, 100, 199};

    std::string bytes(69426, '\xee');
    for (const ByteField& f : fields) bytes[f.offset] = static_cast<char>(f.value);
    for (const auto& [offset, name] : names) bytes.replace(offset, name.size(), name);
    for (const auto& [offset, name] : combinationNames) bytes.replace(offset, name.size(), name);

    const BankImage image = read(bytes);
    for (const ByteField& f : fields) EXPECT_EQ(f.read(image), f.value) << f.field;
    for (std::size_t n = 0; n < std::size(names); ++n)
        EXPECT_EQ(image.programName[namedPrograms[n]], nameOf(names[n].second)) << names[n].second;
    for (std::size_t n = 0; n < std::size(combinationNames); ++n) {
        EXPECT_EQ(image.combinationName[namedCombinations[n]], nameOf(combinationNames[n].second))
            << combinationNames[n].second;
    }
    // Bytes between the places read are never taken.
    EXPECT_EQ(image.programMode[1], 0xee);
    EXPECT_EQ(image.kit[0][1].key, 0xee);
}

TEST(BankReader, ReadsBackADescribedBank) {
    BankDescription bank;
    bank.unreadFill = 0x5a;
    bank.programs[7] = {"Brass Sect", kDrumMode, 0};
    bank.programs[142] = {"Pad", kDoubleMode, 12};
    bank.programs[150].name = std::string("\x7f\x7f\x80\xff", 4);  // stored unchanged
    bank.kits[3] = {{1, 36}, {11, 36}, {0, 0}};  // both entries on key 36 are kept

    const BankImage image = read(bankBytes(bank));
    EXPECT_EQ(image.programName[7], nameOf("Brass Sect"));
    EXPECT_EQ(image.programMode[7], kDrumMode);
    EXPECT_EQ(image.programName[142], nameOf("Pad       "));
    EXPECT_EQ(image.programMode[142], kDoubleMode);
    EXPECT_EQ(image.programKit[142], 12);
    EXPECT_EQ(image.programName[150], nameOf("\x7f\x7f\x80\xff      "));
    EXPECT_EQ(image.kit[3][0].soundNumber, 1);
    EXPECT_EQ(image.kit[3][0].key, 36);
    EXPECT_EQ(image.kit[3][1].soundNumber, 11);
    EXPECT_EQ(image.kit[3][1].key, 36);
    EXPECT_EQ(image.kit[3][59].key, 0);
}

TEST(BankReader, FileEndingBeforeTheKitsReadsAsPlainProgramsAndEmptyKits) {
    BankDescription bank;
    bank.unreadFill = 0x5a;
    bank.programs[0] = {"Grand Pno ", kDrumMode, 3};
    bank.programs[199] = {"Last One  ", kDoubleMode, 2};
    bank.kits[0] = {{5, 40}};
    bank.size = 4136;

    const BankImage image = read(bankBytes(bank));
    EXPECT_EQ(image.programName[0], nameOf("Grand Pno "));
    EXPECT_EQ(image.programName[199], nameOf("Last One  "));
    for (std::size_t p = 0; p < kPrograms; ++p) {
        EXPECT_EQ(image.programMode[p], 0) << p;
        EXPECT_EQ(image.programKit[p], 0) << p;
    }
    for (const Kit& kit : image.kit) {
        for (const KitEntry& entry : kit) {
            EXPECT_EQ(entry.soundNumber, 0);
            EXPECT_EQ(entry.key, 0);
        }
    }
}

TEST(BankReader, NamesPastTheEndReadAsZeros) {
    std::string bytes(2093, ' ');
    bytes.replace(0, 5, "KORG5");
    const BankImage image = read(bytes);  // A00's name has 5 of its 10 bytes
    EXPECT_EQ(image.programName[0], nameOf(std::string_view("     \0\0\0\0\0", 10)));
    EXPECT_EQ(image.programName[1], ProgramName{});
}

struct HeaderCase {
    std::string bytes;
    std::array<std::uint8_t, 5> read;
    bool accepted;
};

TEST(BankReader, AcceptsOnlyKorg5) {
    const HeaderCase cases[] = {
        {"KORG5 and the rest", {'K', 'O', 'R', 'G', '5'}, true},
        {"KORG5", {'K', 'O', 'R', 'G', '5'}, true},
        {"KORG4 and the rest", {'K', 'O', 'R', 'G', '4'}, false},
        {"korg5 and the rest", {'k', 'o', 'r', 'g', '5'}, false},
        {"KOR", {'K', 'O', 'R', 0, 0}, false},  // a short file reads as zeros
        {"KORG", {'K', 'O', 'R', 'G', 0}, false},
    };
    for (const HeaderCase& c : cases) {
        MemoryFile file(c.bytes);
        BankHeader header;
        ASSERT_TRUE(checkBankHeader(file, header).ok());
        EXPECT_EQ(header.bytes, c.read) << c.bytes;
        EXPECT_EQ(header.accepted, c.accepted) << c.bytes;
    }
}

TEST(BankReader, PassesOnAFailedRead) {
    MemoryFile file("KORG5", FailureMessage::DiskMediaError);
    BankHeader header;
    const Status headerStatus = checkBankHeader(file, header);
    ASSERT_FALSE(headerStatus.ok());
    EXPECT_EQ(headerStatus.failure().message, FailureMessage::DiskMediaError);
    BankImage image;
    const Status imageStatus = readBankImage(file, image);
    ASSERT_FALSE(imageStatus.ok());
    EXPECT_EQ(imageStatus.failure().operation, Operation::ReadBank);
}

// The places read: 200 names of 10 bytes; in each bank the stretch from the
// first program's mode byte to the end of the last program's record; in each
// bank the two kits of 60 entries of 22 bytes, which lie back to back.
TEST(BankReader, ReadsOnlyWhatItNeedsOfAHugeFile) {
    BankDescription bank;
    bank.size = 8u << 20;
    MemoryFile file(bankBytes(bank));
    BankImage image;
    ASSERT_TRUE(readBankImage(file, image).ok());
    constexpr std::uint64_t kNeeded = 400 * 10 + 2 * (100 * 164) + 2 * (2 * 60 * 22);
    EXPECT_LE(file.bytesRequested, kNeeded);
}

}  // namespace
}  // namespace tavrin
