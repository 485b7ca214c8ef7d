#include "bank/bank_reader.h"

#include <gtest/gtest.h>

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
// reader's own constants, so that a wrong constant shows.
TEST(BankReader, ReadsEachFieldFromItsOffset) {
    std::string bytes(69426, '\xee');
    auto put = [&bytes](std::size_t offset, int value) { bytes[offset] = static_cast<char>(value); };
    bytes.replace(2088, 10, "Grand Pno ");  // name table entry 200: A00
    bytes.replace(3078, 10, "Last of A ");  // entry 299: A99
    bytes.replace(3088, 10, "First of B");  // entry 300: B00
    bytes.replace(4078, 10, "Last of B ");  // entry 399: B99
    put(20386, 2);   // mode of A00
    put(20388, 3);   // kit byte of A00
    put(36622, 1);   // mode of A99
    put(36624, 15);  // kit byte of A99
    put(53026, 2);   // mode of B00
    put(53028, 9);   // kit byte of B00
    put(69262, 7);   // mode of B99
    put(69264, 4);   // kit byte of B99
    put(4136, 1);    // kit A1, entry 0: sound
    put(4138, 36);   //                  key
    put(6754, 164);  // kit A2, entry 59
    put(6756, 127);
    put(36776, 11);  // kit B1, entry 0
    put(36778, 35);
    put(39394, 57);  // kit B2, entry 59
    put(39396, 51);

    const BankImage image = read(bytes);
    EXPECT_EQ(image.programName[0], nameOf("Grand Pno "));
    EXPECT_EQ(image.programName[99], nameOf("Last of A "));
    EXPECT_EQ(image.programName[100], nameOf("First of B"));
    EXPECT_EQ(image.programName[199], nameOf("Last of B "));
    EXPECT_EQ(image.programMode[0], 2);
    EXPECT_EQ(image.programKit[0], 3);
    EXPECT_EQ(image.programMode[99], 1);
    EXPECT_EQ(image.programKit[99], 15);
    EXPECT_EQ(image.programMode[100], 2);
    EXPECT_EQ(image.programKit[100], 9);
    EXPECT_EQ(image.programMode[199], 7);
    EXPECT_EQ(image.programKit[199], 4);
    EXPECT_EQ(image.kit[0][0].soundNumber, 1);
    EXPECT_EQ(image.kit[0][0].key, 36);
    EXPECT_EQ(image.kit[1][59].soundNumber, 164);
    EXPECT_EQ(image.kit[1][59].key, 127);
    EXPECT_EQ(image.kit[2][0].soundNumber, 11);
    EXPECT_EQ(image.kit[2][0].key, 35);
    EXPECT_EQ(image.kit[3][59].soundNumber, 57);
    EXPECT_EQ(image.kit[3][59].key, 51);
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

TEST(BankReader, ReadsOnlyWhatItNeedsOfAHugeFile) {
    BankDescription bank;
    bank.size = 8u << 20;
    MemoryFile file(bankBytes(bank));
    BankImage image;
    ASSERT_TRUE(readBankImage(file, image).ok());
    EXPECT_LE(file.reads, 10);
}

}  // namespace
}  // namespace tavrin
