#include "rosegarden/device_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bank_builder.h"
#include "names/name_text.h"
#include "rosegarden/device_reader.h"
#include "rosegarden/stored_gzip.h"
#include "sequencer/sequencer_names.h"
#include "support/fixture_banks.h"
#include "support/random_bank.h"

namespace tavrin {
namespace {

using testing::imageOf;
using testing::readRosegardenFile;
using testing::RosegardenDevice;
using testing::RosegardenRead;

constexpr const char* kAuthor = "Tavrin 1.0.0";

bool playsKit(const SequencerProgram& program) {
    return program.mark == ProgramMark::Drum || !program.noteList.empty();
}

// That the device holds exactly the banks, programs and key mappings of the
// names, in their order, with every name as the names give it.
void expectDeviceOf(const RosegardenDevice& device, const std::string& name,
                    const std::vector<SequencerBank>& banks, const std::vector<NoteNameList>& lists) {
    EXPECT_EQ(device.name, name);
    EXPECT_EQ(device.librarian, kAuthor);
    ASSERT_EQ(device.banks.size(), banks.size());
    for (std::size_t b = 0; b < banks.size(); ++b) {
        const SequencerBank& expected = banks[b];
        const testing::RosegardenBank& bank = device.banks[b];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(bank.name, expected.name);
        EXPECT_EQ(bank.msb, expected.msb);
        EXPECT_EQ(bank.lsb, expected.lsb);
        // Only the ROM drum kits are a bank of nothing but kits.
        EXPECT_EQ(bank.percussion, std::all_of(expected.programs.begin(), expected.programs.end(), playsKit));
        EXPECT_EQ(bank.percussion, expected.name == "Rom Drums");
        ASSERT_EQ(bank.programs.size(), expected.programs.size());
        for (std::size_t p = 0; p < bank.programs.size(); ++p) {
            const SequencerProgram& program = expected.programs[p];
            EXPECT_EQ(bank.programs[p].id, program.programChange);
            EXPECT_EQ(bank.programs[p].name, program.name);
            EXPECT_EQ(bank.programs[p].keyMapping.value_or(""), program.noteList) << program.number;
        }
    }
    ASSERT_EQ(device.keyMappings.size(), lists.size());
    for (std::size_t k = 0; k < lists.size(); ++k) {
        EXPECT_EQ(device.keyMappings[k].name, lists[k].name);
        std::map<unsigned, std::string> keys;
        for (const NoteName& note : lists[k].notes) keys[note.key] = note.name;
        EXPECT_EQ(device.keyMappings[k].keys, keys) << lists[k].name;
    }
}

RosegardenRead readBack(const std::string& xml) {
    // As the file is written: gzip-compressed.
    return readRosegardenFile(storedGzip(xml));
}

TEST(RosegardenDevice, EveryBankGivesADeviceOfItsNamesAndKits) {
    for (const auto& [stem, image] : testing::banksToCheck()) {
        SCOPED_TRACE(stem);
        const SequencerNames names = sequencerNames(image);
        const RosegardenRead programs = readBack(rosegardenDevice(image, stem, kAuthor));
        EXPECT_EQ(programs.problems, std::vector<std::string>{});
        EXPECT_TRUE(programs.gzip);
        ASSERT_EQ(programs.devices.size(), 1u);
        expectDeviceOf(programs.devices[0], "X3 " + fileNameText(stem), names.banks, names.noteLists);

        const RosegardenRead combinations = readBack(rosegardenCombinationDevice(image, stem, kAuthor));
        EXPECT_EQ(combinations.problems, std::vector<std::string>{});
        ASSERT_EQ(combinations.devices.size(), 1u);
        expectDeviceOf(combinations.devices[0], "X3 " + fileNameText(stem) + " Combi",
                       names.combinationBanks, {});
    }
}

// The names as the bank's bytes give them, every XML special character
// and class of byte among them, read back as the characters they are.
TEST(RosegardenDevice, NamesReadBackAsTheirCharacters) {
    BankDescription bank;
    const std::pair<std::string, const char*> names[] = {
        {"<&\"'>", "<&\"'>"},
        {"&amp;&#65;", "&amp;&#65;"},
        {std::string("\0\t\r\n\x1f\x7f" "x", 7), "      x"},
        {"\x80\x81\x8d\x8f\x90\x9d\x9f", "\u20AC     \u0178"},
        {"\xa0\xe9\xff", "\u00A0\u00E9\u00FF"},
        {std::string(10, ' '), "A05"},
    };
    for (std::size_t p = 0; p < std::size(names); ++p) {
        bank.programs[p].name = names[p].first;
        bank.combinations[100 + p] = names[p].first;
    }
    const BankImage image = imageOf(bank);
    const RosegardenRead read = readBack(rosegardenDevice(image, "b", kAuthor));
    const RosegardenRead combinations = readBack(rosegardenCombinationDevice(image, "b", kAuthor));
    ASSERT_EQ(read.devices.size(), 1u);
    ASSERT_EQ(combinations.devices.size(), 1u);
    for (std::size_t p = 0; p < std::size(names); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(read.devices[0].banks[0].programs[p].name, names[p].second);
        const std::string combination = p == 5 ? "B05" : names[p].second;
        EXPECT_EQ(combinations.devices[0].banks[1].programs[p].name, combination);
    }
}

// A dump without kits has only the GM kits' key mappings, and its drum
// programs that play the bank's kits name none.
TEST(RosegardenDevice, ADumpWithoutKitsMapsTheGmKitsAlone) {
    const BankImage image = imageOf(testing::fixtureBanks().front().bank);
    const BankParts noKits{true, true, false};
    const RosegardenRead read = readBack(rosegardenDevice(image, "d", kAuthor, noKits));
    EXPECT_EQ(read.problems, std::vector<std::string>{});
    ASSERT_EQ(read.devices.size(), 1u);
    const SequencerNames names = sequencerNames(image, noKits);
    expectDeviceOf(read.devices[0], "X3 d", names.banks, names.noteLists);
    ASSERT_EQ(read.devices[0].keyMappings.size(), 8u);
    EXPECT_EQ(read.devices[0].keyMappings[0].name, "GM-129 GM Kit");
}

TEST(RosegardenDevice, TheFileOpensAsRosegardenWritesItsOwn) {
    const std::string xml = rosegardenDevice(imageOf(BankDescription{}), "my & bank", kAuthor);
    EXPECT_TRUE(xml.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE rosegarden-data>\n"
        "<rosegarden-data version=\"22.12.1\" format-version-major=\"1\" format-version-minor=\"6\" "
        "format-version-point=\"9\">\n"
        "<studio thrufilter=\"0\" recordfilter=\"0\">\n"
        "    <device id=\"0\" name=\"X3 my &amp; bank\" direction=\"play\" variation=\"\" type=\"midi\">\n"
        "        <librarian name=\"Tavrin 1.0.0\" email=\"\"/>\n"
        "        <bank name=\"Bank A\" percussion=\"false\" msb=\"0\" lsb=\"0\">\n"
        "            <program id=\"0\" name=\"A00\"/>\n"))
        << xml.substr(0, 600);
    EXPECT_TRUE(xml.ends_with("    </device>\n</studio>\n</rosegarden-data>\n"));
}

// The gzip member holds the XML exactly, in as many stored blocks as its
// length needs, and its CRC is the standard one.
TEST(StoredGzip, HoldsItsBytesInStoredBlocks) {
    EXPECT_EQ(gzipCrc32("123456789"), 0xCBF43926u);  // the check value of CRC-32
    EXPECT_EQ(gzipCrc32(""), 0u);
    EXPECT_EQ(storedGzip("a"), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF"  // header
                                           "\x01\x01\x00\xFE\xFF"  // final stored block, LEN 1, NLEN
                                           "a"
                                           "\x43\xBE\xB7\xE8"   // CRC-32 of "a", little-endian
                                           "\x01\x00\x00\x00",  // ISIZE
                                           24));
    for (const std::size_t length : {0u, 1u, 65534u, 65535u, 65536u, 131070u, 200001u}) {
        SCOPED_TRACE(length);
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 300) % 256);
        const std::string gzip = storedGzip(bytes);
        std::vector<std::string> problems;
        EXPECT_EQ(testing::storedGzipContent(gzip, problems), bytes);
        EXPECT_EQ(problems, std::vector<std::string>{});
        const std::size_t blocks = length == 0 ? 1 : (length + 65534) / 65535;
        EXPECT_EQ(gzip.size(), 10 + 5 * blocks + length + 8);
    }
}

// The reader refuses what the formats do not allow: each change to a good
// file gives the problem named.
TEST(RosegardenReader, RefusesWhatTheFormatsDoNotAllow) {
    BankDescription description;
    description.programs[94].mode = kDrumMode;
    description.programs[94].kit = 8;  // the GM kit
    const std::string good = rosegardenDevice(imageOf(description), "b", kAuthor);
    ASSERT_EQ(readRosegardenFile(good).problems, std::vector<std::string>{});
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
    };
    const std::string gzip = storedGzip(good);
    auto changedGzip = [&](std::size_t at, char byte) {
        std::string bytes = gzip;
        bytes[at] = byte;
        return bytes;
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {replaced("msb=\"56\"", "msb=\"128\""), "an msb or lsb that is not 0 to 127"},
        {replaced("lsb=\"1\"", "lsb=\"0\""), "bank 0:0 of one kind twice"},
        {replaced("percussion=\"true\"", "percussion=\"yes\""), "percussion is not"},
        {replaced("<program id=\"1\"", "<program id=\"0\""), "program 0 twice"},
        {replaced("<program id=\"1\"", "<program id=\"200\""), "without an id 0 to 127"},
        {replaced("<program id=\"1\" name=\"A01\"", "<program id=\"1\" nam=\"A01\""), "an attribute nam of <program>"},
        {replaced("keymapping=\"GM-129 GM Kit\"/>", "keymapping=\"GM-999\"/>"), "which the device does not define"},
        {replaced("<key number=\"36\"", "<key number=\"35\""), "key 35 twice"},
        {replaced("<key number=\"36\"", "<key number=\"128\""), "a key without a number 0 to 127"},
        {replaced("<keymapping name=\"GM-130 Power Kit\">", "<keymapping name=\"GM-129 GM Kit\">"),
         "key mapping \"GM-129 GM Kit\" twice"},
        {replaced("<librarian", "<patch/><librarian"), "a <patch> in a device"},
        {replaced("<studio ", "<studio colour=\"red\" "), "an attribute colour of <studio>"},
        {replaced("<!DOCTYPE rosegarden-data>\n", ""), "no DOCTYPE rosegarden-data"},
        {replaced("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""), "not Rosegarden's XML declaration"},
        {replaced("name=\"A01\"", "name=\"A\xE9\""), "not UTF-8"},
        {replaced("</bank>", ""), "not XML"},
        {changedGzip(2, '\x07'), "a compression method other than deflate"},
        {changedGzip(3, '\x20'), "reserved flag bits set"},
        {changedGzip(10, '\x03'), "a compressed deflate block"},
        {changedGzip(13, '\x00'), "NLEN is not LEN's complement"},
        {changedGzip(gzip.size() - 8, static_cast<char>(gzip[gzip.size() - 8] ^ 1)), "a CRC-32 that is not"},
        {changedGzip(gzip.size() - 1, '\x01'), "an ISIZE that is not"},
        {gzip + '\0', "bytes after the gzip member"},
        {gzip.substr(0, gzip.size() - 9), "the gzip member ends early"},
    };
    for (const auto& [bytes, expected] : cases) {
        const std::string& problem = expected;
        const std::vector<std::string> problems = readRosegardenFile(bytes).problems;
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(problem) != std::string::npos;
        });
        EXPECT_TRUE(found) << problem << " not among " << ::testing::PrintToString(problems);
    }
}

}  // namespace
}  // namespace tavrin
