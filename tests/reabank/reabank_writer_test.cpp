#include "reabank/reabank_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "bank_builder.h"
#include "names/kit_names.h"
#include "support/file_bytes.h"
#include "support/fixture_banks.h"

namespace tavrin {
namespace {

using testing::imageOf;

constexpr const char* kAuthor = "Tavrin 1.0.0";

std::string golden(const std::string& name) {
    return testing::fileBytes(std::string(TAVRIN_GOLDEN_DIR) + "/" + name);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    if (start != text.size()) result.push_back("NO LINE FEED: " + text.substr(start));
    return result;
}

// What REAPER's bank file must hold: "//" comments, "Bank MSB LSB name"
// lines with MSB and LSB 0 to 127, each followed by "program name" lines
// with programs 0 to 127 in ascending order; and the banks expected.
std::vector<std::string> reabankProblems(const std::string& file,
                                         const std::vector<std::string>& expectedBanks) {
    std::vector<std::string> problems;
    const std::regex bank(R"(Bank (\d{1,3}) (\d{1,3}) (\S.*))");
    const std::regex program(R"((\d{1,3}) (\S.*))");
    std::vector<std::string> banks;
    int previous = -1;
    for (const std::string& line : lines(file)) {
        std::smatch m;
        if (line.starts_with("//")) continue;
        if (std::regex_match(line, m, bank)) {
            if (std::stoi(m[1]) > 127 || std::stoi(m[2]) > 127) problems.push_back("select value: " + line);
            banks.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str());
            previous = -1;
        } else if (std::regex_match(line, m, program)) {
            const int number = std::stoi(m[1]);
            if (banks.empty()) problems.push_back("a program before any bank: " + line);
            if (number > 127 || number <= previous) problems.push_back("program out of order: " + line);
            previous = number;
        } else {
            problems.push_back("not a line of a bank file: " + line);
        }
    }
    if (banks != expectedBanks) problems.push_back("banks: " + ::testing::PrintToString(banks));
    return problems;
}

const std::vector<std::string> kBanks = {"0 0 Bank A",      "0 1 Bank B", "0 2 Bank C (CART)",
                                         "0 3 Bank D (CART)", "56 0 Bank GM", "62 0 Rom Drums"};

TEST(Reabank, TheEdgesBankGivesItsGoldenFiles) {
    for (const testing::FixtureBank& fixture : testing::fixtureBanks()) {
        if (fixture.name != "edges") continue;
        const BankImage image = imageOf(fixture.bank);
        EXPECT_EQ(reabankFile(image, "edges", kAuthor), golden("edges.reabank"));
        EXPECT_EQ(combinationReabankFile(image, "edges", kAuthor), golden("edges Combi.reabank"));
        for (std::size_t k = 0; k < kKits; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(noteNameMap(image, k), golden("edges Kit " + std::string(kKitLabels[k]) + ".txt"));
        }
    }
}

TEST(Reabank, EveryFixtureGivesABankFileOfTheSameBanksAsTheMidnam) {
    for (const testing::FixtureBank& fixture : testing::fixtureBanks()) {
        SCOPED_TRACE(fixture.name);
        const BankImage image = imageOf(fixture.bank);
        const std::string file = reabankFile(image, fixture.name, kAuthor);
        EXPECT_EQ(reabankProblems(file, kBanks), std::vector<std::string>{});
        // A comment before each drum mode program.
        const auto drums = static_cast<std::size_t>(
            std::count(image.programMode.begin(), image.programMode.end(), kDrumMode));
        EXPECT_EQ(lines(file).size(), 2u + 6u + 4u * 100u + 128u + 8u + drums);

        const std::string combinations = combinationReabankFile(image, fixture.name, kAuthor);
        EXPECT_EQ(reabankProblems(combinations, {"0 0 Combi A", "0 1 Combi B"}),
                  std::vector<std::string>{});
        EXPECT_EQ(lines(combinations).size(), 2u + 2u + 200u);
    }
}

TEST(Reabank, TheStemIsNamedInTheCommentOnly) {
    const std::string file = reabankFile(imageOf(BankDescription{}), "My\tBank\n\x80", kAuthor);
    EXPECT_TRUE(file.starts_with(
        "// Korg X3 bank My Bank \u20AC, for ReaControlMIDI; made by Tavrin 1.0.0\n"
        "// In banks A and B, * marks a double mode program, @ a drum mode program\n"
        "Bank 0 0 Bank A\n"
        "0 A00\n"));
}

TEST(Reabank, ProgramsAreMarkedAndNamedAsTheInsFileShowsThem) {
    BankDescription bank;
    bank.programs[0] = {"Piano 16' ", kPlainMode, 0};
    bank.programs[1] = {"Pno&Str   ", kDoubleMode, 0};
    bank.programs[2] = {"Rock Kit  ", kDrumMode, 3};
    bank.programs[3] = {"          ", kDrumMode, 9};
    bank.programs[4] = {"Odd\x7f\x0d\x0a\x9d" "x ", 3, 0};
    bank.programs[105] = {"Caf\xe9", kDoubleMode, 0};
    const std::vector<std::string> file = lines(reabankFile(imageOf(bank), "b", kAuthor));
    EXPECT_EQ(file[3], "0 A00 Piano 16'");
    EXPECT_EQ(file[4], "1 * A01 Pno&Str");
    EXPECT_EQ(file[5], "// A02 plays kit B2: b Kit B2.txt");
    EXPECT_EQ(file[6], "2 @ A02 Rock Kit");
    EXPECT_EQ(file[7], "// A03 plays the X3's own kit GM-130 Power Kit: no note name map");
    EXPECT_EQ(file[8], "3 @ A03");
    EXPECT_EQ(file[9], "4 A04 Odd    x");
    EXPECT_EQ(file[105], "Bank 0 1 Bank B");
    EXPECT_EQ(file[111], "5 * B05 Caf\u00E9");
}

// What each drum mode program plays, for every group of kit bytes.
TEST(Reabank, EachDrumProgramIsToldItsKit) {
    BankDescription bank;
    const std::pair<std::size_t, std::uint8_t> drums[] = {
        {0, 0}, {9, 3}, {10, 4}, {11, 7}, {12, 8}, {13, 15}, {14, 16}, {15, 255}, {199, 1}};
    for (const auto& [program, kit] : drums) bank.programs[program] = {"Drums", kDrumMode, kit};
    bank.programs[1] = {"Double", kDoubleMode, 2};  // a kit byte alone makes no drum program
    EXPECT_EQ(drumKitNotes(imageOf(bank), "my bank"),
              (std::vector<std::string>{
                  "A00 plays kit A1: my bank Kit A1.txt",
                  "A09 plays kit B2: my bank Kit B2.txt",
                  "A10 plays card kit C1, which no bank file holds: no note name map",
                  "A11 plays card kit D2, which no bank file holds: no note name map",
                  "A12 plays the X3's own kit GM-129 GM Kit: no note name map",
                  "A13 plays the X3's own kit GM-134 Percussion Kit: no note name map",
                  "A14 plays kit byte 16, which names no kit",
                  "A15 plays kit byte 255, which names no kit",
                  "B99 plays kit A2: my bank Kit A2.txt",
              }));
}

TEST(Reabank, TheCombinationsHaveABankFileOfTheirOwn) {
    BankDescription bank;
    bank.combinations[0] = "Piano&Str ";
    bank.combinations[1] = "";
    bank.combinations[100] = "Caf\xe9\x01" "End";
    bank.programs[0] = {"Rock Kit", kDrumMode, 0};  // no note in the combinations' file
    const std::vector<std::string> file =
        lines(combinationReabankFile(imageOf(bank), "My\tBank", kAuthor));
    ASSERT_EQ(file.size(), 204u);
    EXPECT_EQ(file[0], "// Korg X3 bank My Bank, its combinations, for ReaControlMIDI; made by Tavrin 1.0.0");
    EXPECT_EQ(file[1], "// For the X3 in Combination mode (COMBI on the X3, or F0 42 3n 35 4E 00 00 F7)");
    EXPECT_EQ(file[2], "Bank 0 0 Combi A");
    EXPECT_EQ(file[3], "0 A00 Piano&Str");
    EXPECT_EQ(file[4], "1 A01");
    EXPECT_EQ(file[102], "99 A99");
    EXPECT_EQ(file[103], "Bank 0 1 Combi B");
    EXPECT_EQ(file[104], "0 B00 Caf\u00E9 End");
}

TEST(Reabank, ANoteNameMapNamesTheKitsKeysInOrder) {
    BankDescription bank;
    bank.kits[0] = {{11, 36}, {1, 36}, {164, 127}, {165, 70}, {2, 200}};
    for (unsigned e = 0; e < kKitEntries; ++e) bank.kits[1].push_back({1, 128});
    const BankImage image = imageOf(bank);
    EXPECT_EQ(noteNameMap(image, 0),
              "# MIDI note/CC name map\n"
              "0 No Assign\n"
              "36 Fat Kick\n"
              "70 Sound 165\n"
              "127 Metronome2\n");
    // A kit whose every entry lies past key 127 names no key.
    EXPECT_EQ(noteNameMap(image, 1), "# MIDI note/CC name map\n");
}

}  // namespace
}  // namespace tavrin
