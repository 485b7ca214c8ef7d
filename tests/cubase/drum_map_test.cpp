#include "cubase/drum_map.h"

#include <gtest/gtest.h>

#include "cubase/drum_map_reader.h"
#include "support/random_bank.h"
#include "names/kit_names.h"
#include "names/name_text.h"
#include "sequencer/sequencer_names.h"
#include "support/file_bytes.h"
#include "support/fixture_banks.h"

namespace tavrin {
namespace {

using testing::imageOf;

// That the map reads cleanly, plays every key on itself, and names the keys
// the kit names, with those names, and no other key.
void expectMapOf(const std::string& bytes, const NoteNameList& kit, const std::string& mapName) {
    const testing::DrumMapRead map = testing::readDrumMap(bytes);
    EXPECT_EQ(map.problems, std::vector<std::string>{});
    EXPECT_EQ(map.name, mapName);
    std::array<std::string, 128> names;
    for (const NoteName& note : kit.notes) names.at(note.key) = note.name;
    for (int key = 0; key < 128; ++key) {
        const testing::DrumMapKey& got = map.keys[static_cast<std::size_t>(key)];
        EXPECT_EQ(got.outputNote, key);
        EXPECT_EQ(got.displayNote, key);
        EXPECT_EQ(got.name, names[static_cast<std::size_t>(key)]) << "key " << key;
    }
    std::vector<int> ascending(128);
    for (int key = 0; key < 128; ++key) ascending[static_cast<std::size_t>(key)] = key;
    EXPECT_EQ(map.order, ascending);
}

TEST(DrumMap, TheEdgesBankGivesItsGoldenFiles) {
    for (const testing::FixtureBank& fixture : testing::fixtureBanks()) {
        if (fixture.name != "edges") continue;
        const std::vector<DrumMapFile> files =
            drumMapFiles(drumKitLists(imageOf(fixture.bank), true, false), "edges");
        ASSERT_EQ(files.size(), kKits);
        for (std::size_t k = 0; k < kKits; ++k) {
            const std::string name = "edges Kit " + std::string(kKitLabels[k]) + ".drm";
            EXPECT_EQ(files[k].name, name);
            EXPECT_EQ(files[k].bytes,
                      testing::fileBytes(std::string(TAVRIN_GOLDEN_DIR) + "/" + name));
        }
    }
}

TEST(DrumMap, EveryKitOfEveryBankIsNamedAsTheSequencerNamesNameIt) {
    for (const auto& [stem, image] : testing::banksToCheck()) {
        SCOPED_TRACE(stem);
        const SequencerNames names = sequencerNames(image);
        std::vector<NoteNameList> kits;
        for (std::size_t k = 0; k < kKits; ++k) kits.push_back(bankKitNotes(image, k));
        kits.insert(kits.end(), names.noteLists.end() - 8, names.noteLists.end());

        const std::vector<DrumMapFile> files = drumMapFiles(drumKitLists(image, true, true), stem);
        ASSERT_EQ(files.size(), kits.size());
        for (std::size_t k = 0; k < kits.size(); ++k) {
            SCOPED_TRACE(kits[k].name);
            EXPECT_EQ(files[k].name, stem + " " + kits[k].name + ".drm");
            expectMapOf(files[k].bytes, kits[k], "X3 " + fileNameText(stem) + " " + kits[k].name);
        }
        EXPECT_EQ(files[4].name, stem + " GM-129 GM Kit.drm");
        EXPECT_EQ(drumMapFiles(drumKitLists(image, true, false), stem).size(), kKits);
    }
}

TEST(DrumMap, NamesAreEscapedAndKeysWithoutASoundLeftUnnamed) {
    const NoteNameList kit{"Kit A1", {{0, "No Assign"}, {36, "K&ck <\"1\">"}, {127, "Caf\u00E9"}}};
    const std::string bytes = drumMap(kit, "a'b");
    EXPECT_NE(
        bytes.find(R"(<string name="Name" value="K&amp;ck &lt;&quot;1&quot;&gt;" wide="true"/>)"),
        std::string::npos);
    EXPECT_NE(bytes.find(R"(<string name="Name" value="X3 a&apos;b Kit A1" wide="true"/>)"),
              std::string::npos);
    expectMapOf(bytes, kit, "X3 a'b Kit A1");
    const testing::DrumMapRead map = testing::readDrumMap(bytes);
    EXPECT_EQ(map.keys[1].name, "");
    EXPECT_EQ(map.keys[127].name, "Caf\u00E9");
}

TEST(DrumMapReader, RefusesWhatCubasesMapsDoNotHold) {
    const std::string good = drumMap(NoteNameList{"Kit A1", {{36, "Kick"}}}, "b");
    ASSERT_EQ(testing::readDrumMap(good).problems, std::vector<std::string>{});
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    const std::string key5 = "<int name=\"INote\" value=\"5\"/>";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {replaced("encoding=\"utf-8\"", "encoding=\"UTF-16\""), "not Cubase's XML declaration"},
        {replaced(key5, "<int name=\"INote\" value=\"6\"/>"), "item 5 is input note 6"},
        {replaced(key5, "<int name=\"INote\" value=\"x\"/>"), "INote is not a number"},
        {replaced("<int name=\"ONote\" value=\"5\"/>", "<int name=\"ONote\" value=\"128\"/>"),
         "ONote is not a number from 0 to 127"},
        {replaced("value=\"Kick\" wide=\"true\"", "value=\"Kick\""), "not <string name=\"Name\""},
        {replaced("<int name=\"Mute\" value=\"0\"/>", ""), "has not the eleven values"},
        {replaced("<item value=\"7\"/>", "<item value=\"8\"/>"),
         "the order is not of the 128 keys"},
        {replaced("<list name=\"Order\" type=\"int\">", "<list name=\"Order\" type=\"list\">"),
         "not <list name=\"Order\""},
        {replaced("value=\"Kick\"", "value=\"K\xC3\""), "not UTF-8"},
        {replaced("<int name=\"PortIndex\" value=\"0\"/>", "<int name=\"PortIndex\" value=\"1\"/>"),
         "PortIndex is not a number from 0 to 0"},
        {replaced("</DrumMap>", "<int name=\"Flags\" value=\"0\"/></DrumMap>"), "holds 6 elements"},
        {replaced("value=\"Kick\" wide=\"true\"/>", "value=\"Kick\" wide=\"true\">x</string>"),
         "text in <string>"},
    };
    for (const auto& [bytes, expected] : cases) {
        const std::string& problem = expected;  // a plain name the lambda can take
        const std::vector<std::string> problems = testing::readDrumMap(bytes).problems;
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(problem) != std::string::npos;
        });
        EXPECT_TRUE(found) << problem << " not among " << ::testing::PrintToString(problems);
    }
}

}  // namespace
}  // namespace tavrin
