#include "sequencer/sequencer_names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bank_builder.h"
#include "support/fixture_banks.h"

namespace tavrin {
namespace {

using testing::imageOf;

const SequencerBank& bankNamed(const SequencerNames& names, const std::string& name) {
    const auto found = std::find_if(names.banks.begin(), names.banks.end(),
                                    [&](const SequencerBank& b) { return b.name == name; });
    EXPECT_NE(found, names.banks.end()) << name;
    return *found;
}

// The banks, in order, with the bank select values of the .ins file's
// Patch[] lines: bank number = MSB x 128 + LSB.
TEST(SequencerNames, BanksAndTheirSelectValues) {
    const SequencerNames names = sequencerNames(imageOf(BankDescription{}));
    struct Expected {
        const char* name;
        unsigned msb, lsb;
        bool rom;
        std::size_t programs;
        const char* first;  // number of the first program
        const char* last;
    };
    const Expected expected[] = {
        {"Bank A", 0, 0, false, 100, "A00", "A99"},
        {"Bank B", 0, 1, false, 100, "B00", "B99"},
        {"Bank C (CART)", 0, 2, false, 100, "C00", "C99"},
        {"Bank D (CART)", 0, 3, false, 100, "D00", "D99"},
        {"Bank GM", 56, 0, true, 128, "GM-001", "GM-128"},
        {"Rom Drums", 62, 0, true, 8, "GM-129", "GM-134"},
    };
    ASSERT_EQ(names.banks.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SequencerBank& bank = names.banks[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(bank.name, expected[i].name);
        EXPECT_EQ(bank.msb, expected[i].msb);
        EXPECT_EQ(bank.lsb, expected[i].lsb);
        EXPECT_EQ(bank.rom, expected[i].rom);
        ASSERT_EQ(bank.programs.size(), expected[i].programs);
        EXPECT_EQ(bank.programs.front().number, expected[i].first);
        EXPECT_EQ(bank.programs.back().number, expected[i].last);
        for (std::size_t p = 1; p < bank.programs.size(); ++p)
            EXPECT_LT(bank.programs[p - 1].programChange, bank.programs[p].programChange);
    }
}

TEST(SequencerNames, TheGmAndRomDrumBanksComeFromTheCompanionTables) {
    const SequencerNames names = sequencerNames(imageOf(BankDescription{}));
    const SequencerBank& gm = bankNamed(names, "Bank GM");
    EXPECT_EQ(gm.programs[0].name, "Acoustic Grand Piano");
    EXPECT_EQ(gm.programs[0].entry, "Acoustic Grand Piano");
    EXPECT_EQ(gm.programs[127].name, "Gunshot");
    EXPECT_EQ(gm.programs[127].programChange, 127u);

    const SequencerBank& drums = bankNamed(names, "Rom Drums");
    const std::pair<unsigned, const char*> kits[] = {
        {0, "GM-129 GM Kit"},    {16, "GM-130 Power Kit"},     {24, "GM-135 Dance Kit"},
        {25, "GM-131 Analog Kit"}, {32, "GM-132 Jazz Kit"},    {40, "GM-133 Brush Kit"},
        {48, "GM-136 Orchestra Kit"}, {64, "GM-134 Percussion Kit"},
    };
    for (std::size_t i = 0; i < std::size(kits); ++i) {
        const SequencerProgram& kit = drums.programs[i];
        EXPECT_EQ(kit.programChange, kits[i].first);
        EXPECT_EQ(kit.name, kits[i].second);
        EXPECT_EQ(kit.number, std::string(kits[i].second).substr(0, 6));
        EXPECT_EQ(kit.noteList, kits[i].second);  // each plays its own GM kit
    }
}

TEST(SequencerNames, OwnProgramsAreNamedAndMarkedAsTheInsFileMarksThem) {
    BankDescription bank;
    bank.programs[0] = {"Piano 16' ", kPlainMode, 0};
    bank.programs[1] = {"Pno&Str   ", kDoubleMode, 0};
    bank.programs[2] = {"Rock Kit  ", kDrumMode, 0};
    bank.programs[3] = {"          ", kDrumMode, 9};  // all blanks: the label is the name
    bank.programs[4] = {"Odd Mode  ", 3, 0};          // no mark for a mode the .ins marks with bytes 254
    bank.programs[5] = {"  Indent  ", kPlainMode, 0};  // leading blanks stay
    bank.programs[199] = {"Caf\xe9\x81\x7f", kDoubleMode, 0};
    const SequencerNames names = sequencerNames(imageOf(bank));
    const auto& a = names.banks[0].programs;
    struct Expected {
        std::size_t index;
        const char* name;
        const char* entry;
        ProgramMark mark;
    };
    const Expected expected[] = {
        {0, "Piano 16'", "A00 Piano 16'", ProgramMark::None},
        {1, "Pno&Str", "* A01 Pno&Str", ProgramMark::Double},
        {2, "Rock Kit", "@ A02 Rock Kit", ProgramMark::Drum},
        {3, "A03", "@ A03", ProgramMark::Drum},
        {4, "Odd Mode", "A04 Odd Mode", ProgramMark::None},
        {5, "  Indent", "A05   Indent", ProgramMark::None},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(a[e.index].number, "A0" + std::to_string(e.index));
        EXPECT_EQ(a[e.index].programChange, e.index);
        EXPECT_EQ(a[e.index].name, e.name);
        EXPECT_EQ(a[e.index].entry, e.entry);
        EXPECT_EQ(a[e.index].mark, e.mark);
    }
    const SequencerProgram& b99 = names.banks[1].programs[99];
    EXPECT_EQ(b99.number, "B99");
    EXPECT_EQ(b99.programChange, 99u);
    EXPECT_EQ(b99.name, "Caf\u00E9");  // 0x81 and 127 became blanks, then trailing ones went
    EXPECT_EQ(b99.entry, "* B99 Caf\u00E9");
}

// The note name list of a drum program, for every class of kit byte.
// Combinations are selected as programs are, in their own two banks, and
// named by the rules of program names.
TEST(SequencerNames, CombinationsAreTwoBanksOfTheirOwn) {
    BankDescription bank;
    bank.combinations[0] = "Piano&Str ";
    bank.combinations[1] = "";
    bank.combinations[57] = std::string("Tab\tEnd\x7f\x01  ", 10);
    bank.combinations[99] = "Caf\xe9 \x80";
    bank.combinations[100] = "First of B";
    bank.combinations[199] = "   Last   ";
    // Program names do not leak into the combinations.
    bank.programs[0].name = "Program A0";
    const SequencerNames names = sequencerNames(imageOf(bank));
    ASSERT_EQ(names.combinationBanks.size(), 2u);
    for (unsigned b = 0; b < 2; ++b) {
        const SequencerBank& combi = names.combinationBanks[b];
        EXPECT_EQ(combi.name, b == 0 ? "Combi A" : "Combi B");
        EXPECT_EQ(combi.msb, 0u);
        EXPECT_EQ(combi.lsb, b);
        EXPECT_FALSE(combi.rom);
        ASSERT_EQ(combi.programs.size(), 100u);
        for (unsigned n = 0; n < 100; ++n) {
            EXPECT_EQ(combi.programs[n].programChange, n);
            EXPECT_EQ(combi.programs[n].mark, ProgramMark::None);
            EXPECT_TRUE(combi.programs[n].noteList.empty());
        }
    }
    struct Expected {
        unsigned bank, n;
        const char* number;
        const char* name;
        const char* entry;
    };
    const Expected expected[] = {
        {0, 0, "A00", "Piano&Str", "A00 Piano&Str"},
        {0, 1, "A01", "A01", "A01"},  // all blank: its label
        {0, 57, "A57", "Tab End", "A57 Tab End"},
        {0, 99, "A99", "Caf\u00e9 \u20ac", "A99 Caf\u00e9 \u20ac"},
        {1, 0, "B00", "First of B", "B00 First of B"},
        {1, 99, "B99", "   Last", "B99    Last"},
    };
    for (const Expected& e : expected) {
        const SequencerProgram& combi = names.combinationBanks[e.bank].programs[e.n];
        EXPECT_EQ(combi.number, e.number);
        EXPECT_EQ(combi.name, e.name) << e.number;
        EXPECT_EQ(combi.entry, e.entry) << e.number;
    }
}

TEST(SequencerNames, ModeChangeMessages) {
    EXPECT_EQ(modeChangeMessage(0, kCombinationMode),
              (ModeChangeMessage{0xF0, 0x42, 0x30, 0x35, 0x4E, 0x00, 0x00, 0xF7}));
    EXPECT_EQ(modeChangeMessage(15, kProgramMode),
              (ModeChangeMessage{0xF0, 0x42, 0x3F, 0x35, 0x4E, 0x02, 0x00, 0xF7}));
}

TEST(SequencerNames, ADrumProgramPlaysTheNoteNameListOfItsKit) {
    BankDescription bank;
    const std::pair<std::uint8_t, const char*> kits[] = {
        {0, "Kit A1"}, {1, "Kit A2"}, {2, "Kit B1"}, {3, "Kit B2"},  // the bank's own
        {4, ""}, {5, ""}, {6, ""}, {7, ""},                          // card kits: not in the bank
        {8, "GM-129 GM Kit"}, {9, "GM-130 Power Kit"}, {10, "GM-135 Dance Kit"},
        {11, "GM-131 Analog Kit"}, {12, "GM-132 Jazz Kit"}, {13, "GM-133 Brush Kit"},
        {14, "GM-136 Orchestra Kit"}, {15, "GM-134 Percussion Kit"},
        {16, ""}, {127, ""}, {255, ""},                              // no kit
    };
    for (std::size_t i = 0; i < std::size(kits); ++i) bank.programs[100 + i] = {"Drums", kDrumMode, kits[i].first};
    bank.programs[0] = {"Plain K8", kPlainMode, 8};   // a kit byte alone makes no drum program
    bank.programs[1] = {"Double K8", kDoubleMode, 8};
    const SequencerNames names = sequencerNames(imageOf(bank));
    for (std::size_t i = 0; i < std::size(kits); ++i) {
        SCOPED_TRACE(static_cast<int>(kits[i].first));
        EXPECT_EQ(names.banks[1].programs[i].noteList, kits[i].second);
    }
    EXPECT_EQ(names.banks[0].programs[0].noteList, "");
    EXPECT_EQ(names.banks[0].programs[1].noteList, "");
}

TEST(SequencerNames, NoteNameListsAreTheKitsKeyMapsThenTheGmKits) {
    BankDescription bank;
    bank.kits[0] = {{1, 36}, {15, 38}, {11, 36}, {164, 127}, {2, 128}, {165, 70}};
    // The other entries of kits A1 and A2 hold sound 0 on key 0.
    bank.kits[1] = {{37, 37}};
    for (unsigned e = 0; e < kKitEntries; ++e) bank.kits[3].push_back({1, 200});  // keys past 127
    for (unsigned e = 0; e < kKitEntries; ++e) bank.kits[2].push_back({1, 255});
    bank.programs[0] = {"Empty Kit", kDrumMode, 3};

    const SequencerNames names = sequencerNames(imageOf(bank));
    // Kits B1 and B2 assign no key: they have no list, and their drum
    // programs none either.
    std::vector<std::string> listNames;
    for (const NoteNameList& list : names.noteLists) listNames.push_back(list.name);
    EXPECT_EQ(listNames, (std::vector<std::string>{"Kit A1", "Kit A2", "GM-129 GM Kit",
                                                   "GM-130 Power Kit", "GM-135 Dance Kit",
                                                   "GM-131 Analog Kit", "GM-132 Jazz Kit",
                                                   "GM-133 Brush Kit", "GM-136 Orchestra Kit",
                                                   "GM-134 Percussion Kit"}));
    EXPECT_EQ(names.banks[0].programs[0].noteList, "");

    const auto notes = [](const NoteNameList& list) {
        std::vector<std::pair<unsigned, std::string>> pairs;
        for (const NoteName& n : list.notes) pairs.emplace_back(n.key, n.name);
        return pairs;
    };
    using Notes = std::vector<std::pair<unsigned, std::string>>;
    EXPECT_EQ(notes(names.noteLists[0]), (Notes{{0, "No Assign"}, {36, "Syn Kick 1"}, {38, "Snare 1"},
                                                {70, "Sound 165"}, {127, "Metronome2"}}));
    EXPECT_EQ(notes(names.noteLists[1]), (Notes{{0, "No Assign"}, {37, "Side Stick"}}));
    EXPECT_TRUE(bankKitNotes(imageOf(bank), 3).notes.empty());
    EXPECT_EQ(bankKitNotes(imageOf(bank), 3).name, "Kit B2");

    for (std::size_t g = 2; g < names.noteLists.size(); ++g) {
        const NoteNameList& gm = names.noteLists[g];
        ASSERT_EQ(gm.notes.size(), 47u) << gm.name;  // keys 35 to 81
        EXPECT_EQ(gm.notes.front().key, 35u);
        EXPECT_EQ(gm.notes.front().name, "Acoustic Bass Drum");
        EXPECT_EQ(gm.notes.back().key, 81u);
        EXPECT_EQ(gm.notes.back().name, "Open Triangle");
    }
}

}  // namespace
}  // namespace tavrin
