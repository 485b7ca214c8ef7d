// Loads ROMDEFS.INS together with converted files in TSE3, a library that
// reads CakeWalk instrument definitions as sequencers of that time did, and
// checks that every set a converted file refers to resolves, but the card
// kits', which carry the bank's base name.
//
// TSE3 reads one file at a time, so the pair goes in as one file: the two
// concatenated, nothing added. It looks a set up only in the first part of
// its kind (from the first ".Patch Names" line to the next line that opens
// a part), so one concatenation shows each kind of set from one of the two
// files: with ROMDEFS.INS first its card, GM and ROM drum banks, ROM kits
// and controllers; with the bank first the bank's own banks and kits, and
// the controllers, which only ROMDEFS.INS has. The two orders between them
// resolve every reference. A set that is not found is given up at the next
// part. A look-up that reaches the end of the file (a set that runs to it,
// or one missing from a last part) leaves TSE3's stream failed and the next
// look-up looping; so ROMDEFS.INS, like a converted file, ends with its
// instrument, and a stall here fails by the test's time limit.
#include <tse3/ins/Instrument.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "bank_builder.h"
#include "ins/combination_ins.h"
#include "ins/note_names.h"
#include "ins/number_text.h"
#include "ins/patch_names.h"
#include "ins/romdefs.h"
#include "names/controller_names.h"
#include "names/gm_sounds.h"
#include "names/kit_names.h"
#include "support/fixture_banks.h"
#include "support/kit_byte_banks.h"
#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using testing::ConvertedBank;
using testing::FixtureBank;
using testing::ScratchDirectory;

// What a set names for each of the 128 numbers; "" for none.
using Names = std::vector<std::string>;

Names controllers() {
    Names names(128);
    for (const ControllerName& c : controllerNames()) names[c.number] = c.name;
    return names;
}

Names gmPrograms() {
    Names names(128);
    for (unsigned p = 0; p < kGmPrograms; ++p) names[p] = kGmProgramNames[p];
    return names;
}

Names cardBank(char letter) {
    Names names(128);
    for (unsigned n = 0; n < kProgramsPerBank; ++n) names[n] = letter + std::string(twoDigitText(n));
    return names;
}

Names romDrums() {
    Names names(128);
    for (const RomKit& kit : kRomKits) names[kit.program] = kit.setName;
    return names;
}

Names byNumber() {
    Names names(128);
    for (unsigned p = 0; p < 128; ++p) names[p] = numberText(p);
    return names;
}

Names gmPercussion() {
    Names names(128);
    for (unsigned key = kFirstGmPercussionKey; key <= kLastGmPercussionKey; ++key)
        names[key] = kGmPercussionNames[key - kFirstGmPercussionKey];
    return names;
}

Names bankPrograms(const BankImage& image, int bank) {
    Names names(128);
    for (unsigned n = 0; n < kProgramsPerBank; ++n) {
        const std::size_t p = bank * kProgramsPerBank + n;
        names[n] = std::string(modeMarker(image.programMode[p])) + (bank == 0 ? "A" : "B") +
                   std::string(twoDigitText(n)) + " " + std::string(writtenName(image.programName[p]));
    }
    return names;
}

Names keyMap(const Kit& kit) {
    const KeyMap keys = buildKeyMap(kit);
    Names names(128);
    for (std::size_t key = 0; key < kKeys; ++key) names[key] = keys[key].value_or("");
    return names;
}

void expectNames(const TSE3::Ins::InstrumentData* set, const std::string& title,
                 const Names& expected) {
    ASSERT_NE(set, nullptr) << title;
    EXPECT_EQ(set->title(), title);
    for (std::size_t n = 0; n < 128; ++n) EXPECT_EQ(set->name(n), expected[n]) << title << " " << n;
}

TSE3::Ins::Voice voiceOf(std::size_t program) {
    return TSE3::Ins::Voice(static_cast<int>(program / kProgramsPerBank),
                            static_cast<int>(program % kProgramsPerBank));
}

// Loads the instrument from the file, which must list it.
std::unique_ptr<TSE3::Ins::Instrument> load(const std::string& path, const std::string& title) {
    TSE3::Ins::CakewalkInstrumentFile file(path);
    const std::list<std::string>& titles = file.instruments();
    EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
    return std::unique_ptr<TSE3::Ins::Instrument>(file.instrument(title));
}

TEST(Tse3RomDefinitions, WorkstationOnItsOwnResolvesEverySet) {
    ScratchDirectory dir;
    dir.write("ROMDEFS.INS", romDefinitionsBytes());
    const std::unique_ptr<TSE3::Ins::Instrument> instrument = load(dir / "ROMDEFS.INS", "Korg X3");
    ASSERT_NE(instrument, nullptr);
    expectNames(instrument->control(), "Korg X3", controllers());
    EXPECT_EQ(instrument->numBanks(), 5u);
    expectNames(instrument->patchForBank(2), "Korg X3 Bank C (CART)", cardBank('C'));
    expectNames(instrument->patchForBank(3), "Korg X3 Bank D (CART)", cardBank('D'));
    expectNames(instrument->patchForBank(7168), "Korg X3 Bank GM", gmPrograms());
    expectNames(instrument->patchForBank(7936), "Korg X3 Rom Drums", romDrums());
    expectNames(instrument->patchForBank(-1), "Korg X3", byNumber());
    EXPECT_EQ(instrument->numKeys(), kRomKits.size());
    for (const RomKit& kit : kRomKits) {
        expectNames(instrument->keyForVoice(TSE3::Ins::Voice(7936, static_cast<int>(kit.program))),
                    "Korg X3 " + std::string(kit.setName), gmPercussion());
    }
    EXPECT_EQ(instrument->numDrums(), 1u);
}

TEST(Tse3RomDefinitions, CompanionFirstResolvesTheWorkstationsSets) {
    const std::vector<FixtureBank> banks = testing::banksWithEveryKitByte();
    ASSERT_GE(banks.size(), 2u);
    for (const FixtureBank& fixture : banks) {
        SCOPED_TRACE(fixture.name);
        ASSERT_TRUE(testing::usesEveryKitByte(fixture.bank));
        const ConvertedBank converted = testing::convertInMemory(fixture);
        ScratchDirectory dir;
        dir.write("pair.ins", romDefinitionsBytes() + converted.insBytes);
        const std::unique_ptr<TSE3::Ins::Instrument> instrument =
            load(dir / "pair.ins", "Korg X3 PCG " + converted.baseName);
        ASSERT_NE(instrument, nullptr);

        expectNames(instrument->control(), "Korg X3", controllers());
        EXPECT_EQ(instrument->numBanks(), 7u);
        expectNames(instrument->patchForBank(2), "Korg X3 Bank C (CART)", cardBank('C'));
        expectNames(instrument->patchForBank(3), "Korg X3 Bank D (CART)", cardBank('D'));
        expectNames(instrument->patchForBank(7168), "Korg X3 Bank GM", gmPrograms());
        expectNames(instrument->patchForBank(7936), "Korg X3 Rom Drums", romDrums());
        expectNames(instrument->patchForBank(-1), "Korg X3", byNumber());
        // A bank that no Patch[] line names gets the set for every other bank.
        expectNames(instrument->patchForBank(5), "Korg X3", byNumber());

        std::size_t drumPrograms = 0;
        std::size_t romKitPrograms = 0;
        for (std::size_t p = 0; p < kPrograms; ++p) {
            if (converted.image.programMode[p] != kDrumMode) continue;
            ++drumPrograms;
            EXPECT_TRUE(instrument->isDrum(voiceOf(p))) << "program " << p;
            const std::uint8_t kit = converted.image.programKit[p];
            if (kit < 8 || kit > 15) continue;
            ++romKitPrograms;
            expectNames(instrument->keyForVoice(voiceOf(p)),
                        "Korg X3 " + *kitSetName(kit, converted.baseName), gmPercussion());
        }
        EXPECT_GE(romKitPrograms, 8u);
        for (const RomKit& kit : kRomKits) {
            expectNames(
                instrument->keyForVoice(TSE3::Ins::Voice(7936, static_cast<int>(kit.program))),
                "Korg X3 " + std::string(kit.setName), gmPercussion());
        }
        EXPECT_EQ(instrument->numDrums(), drumPrograms + 1);
    }
}

TEST(Tse3RomDefinitions, BankFirstResolvesTheBanksOwnSetsAndTheControllers) {
    for (const FixtureBank& fixture : testing::banksWithEveryKitByte()) {
        SCOPED_TRACE(fixture.name);
        const ConvertedBank converted = testing::convertInMemory(fixture);
        ScratchDirectory dir;
        dir.write("pair.ins", converted.insBytes + romDefinitionsBytes());
        const std::unique_ptr<TSE3::Ins::Instrument> instrument =
            load(dir / "pair.ins", "Korg X3 PCG " + converted.baseName);
        ASSERT_NE(instrument, nullptr);

        expectNames(instrument->control(), "Korg X3", controllers());
        expectNames(instrument->patchForBank(0), "Korg X3 " + converted.baseName + " Bank A",
                    bankPrograms(converted.image, 0));
        expectNames(instrument->patchForBank(1), "Korg X3 " + converted.baseName + " Bank B",
                    bankPrograms(converted.image, 1));
        std::size_t ownKitPrograms = 0;
        for (std::size_t p = 0; p < kPrograms; ++p) {
            const std::uint8_t kit = converted.image.programKit[p];
            if (converted.image.programMode[p] != kDrumMode || kit > 3) continue;
            ++ownKitPrograms;
            expectNames(instrument->keyForVoice(voiceOf(p)),
                        "Korg X3 " + *kitSetName(kit, converted.baseName),
                        keyMap(converted.image.kit[kit]));
        }
        EXPECT_GE(ownKitPrograms, 4u);
    }
}

// The combinations' file before the companion, as the bank's own above: its
// controllers are the workstation's, and only its two banks are named.
TEST(Tse3RomDefinitions, TheCombinationsFindTheWorkstationsControllers) {
    ScratchDirectory dir;
    dir.write("pair.ins", combinationInsBytes(testing::imageOf(BankDescription{}), "BANK", "03-07-1995") +
                              romDefinitionsBytes());
    const std::unique_ptr<TSE3::Ins::Instrument> instrument = load(dir / "pair.ins", "Korg X3 PCG BANK Combi");
    ASSERT_NE(instrument, nullptr);
    expectNames(instrument->control(), "Korg X3", controllers());
    EXPECT_EQ(instrument->numBanks(), 2u);
    ASSERT_NE(instrument->patchForBank(1), nullptr);
    EXPECT_EQ(instrument->patchForBank(1)->title(), "Korg X3 BANK Combi B");
    EXPECT_EQ(instrument->patchForBank(1)->name(7), "B07           ");
    EXPECT_EQ(instrument->numDrums(), 0u);
}

}  // namespace
}  // namespace tavrin
