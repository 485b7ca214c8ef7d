#include "studioone/pitch_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/random_bank.h"
#include "names/kit_names.h"
#include "names/name_text.h"
#include "sequencer/sequencer_names.h"
#include "studioone/pitch_list_reader.h"
#include "support/file_bytes.h"
#include "support/fixture_banks.h"

namespace tavrin {
namespace {

using testing::imageOf;

// That the list reads cleanly and names exactly the keys the kit names,
// with their names, in the order of the keys.
void expectListOf(const std::string& bytes, const NoteNameList& kit, const std::string& title) {
    const testing::PitchListRead list = testing::readPitchList(bytes);
    EXPECT_EQ(list.problems, std::vector<std::string>{});
    EXPECT_TRUE(list.byteOrderMark);
    EXPECT_EQ(list.title, title);
    std::map<unsigned, std::string> names;
    std::vector<unsigned> keys;
    for (const NoteName& note : kit.notes) {
        names[note.key] = note.name;
        keys.push_back(note.key);
    }
    EXPECT_EQ(list.names, names);
    EXPECT_EQ(list.pitches, keys);
}

TEST(PitchList, TheEdgesBankGivesItsGoldenFiles) {
    for (const testing::FixtureBank& fixture : testing::fixtureBanks()) {
        if (fixture.name != "edges") continue;
        const std::vector<PitchListFile> files =
            pitchListFiles(drumKitLists(imageOf(fixture.bank), true, false), "edges");
        ASSERT_EQ(files.size(), kKits);
        for (std::size_t k = 0; k < kKits; ++k) {
            const std::string name = "edges Kit " + std::string(kKitLabels[k]) + ".pitchlist";
            EXPECT_EQ(files[k].name, name);
            EXPECT_EQ(files[k].bytes,
                      testing::fileBytes(std::string(TAVRIN_GOLDEN_DIR) + "/" + name));
        }
    }
}

TEST(PitchList, EveryKitOfEveryBankIsNamedAsTheSequencerNamesNameIt) {
    for (const auto& [stem, image] : testing::banksToCheck()) {
        SCOPED_TRACE(stem);
        const SequencerNames names = sequencerNames(image);
        std::vector<NoteNameList> kits;
        for (std::size_t k = 0; k < kKits; ++k) kits.push_back(bankKitNotes(image, k));
        kits.insert(kits.end(), names.noteLists.end() - 8, names.noteLists.end());

        const std::vector<PitchListFile> files =
            pitchListFiles(drumKitLists(image, true, true), stem);
        ASSERT_EQ(files.size(), kits.size());
        for (std::size_t k = 0; k < kits.size(); ++k) {
            SCOPED_TRACE(kits[k].name);
            EXPECT_EQ(files[k].name, stem + " " + kits[k].name + ".pitchlist");
            expectListOf(files[k].bytes, kits[k], "X3 " + fileNameText(stem) + " " + kits[k].name);
        }
        EXPECT_EQ(files.back().name, stem + " GM-134 Percussion Kit.pitchlist");
        EXPECT_EQ(pitchListFiles(drumKitLists(image, true, false), stem).size(), kKits);
    }
}

TEST(PitchList, NamesAreEscapedInStudioOnesLayout) {
    const NoteNameList kit{"Kit B2", {{0, "No Assign"}, {38, "S&re <'2'>"}}};
    EXPECT_EQ(pitchList(kit, "\"q\""),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Music.PitchNameList title=\"X3 &quot;q&quot; Kit B2\">\n"
              "\t<Music.PitchName pitch=\"0\" name=\"No Assign\"/>\n"
              "\t<Music.PitchName pitch=\"38\" name=\"S&amp;re &lt;&apos;2&apos;&gt;\"/>\n"
              "</Music.PitchNameList>\n");
    // A kit that names no key has a list of no pitch.
    const NoteNameList none{"Kit A2", {}};
    expectListOf(pitchList(none, "e"), none, "X3 e Kit A2");
}

TEST(PitchListReader, RefusesWhatStudioOnesListsDoNotHold) {
    const std::string good = pitchList(NoteNameList{"Kit A1", {{36, "Kick"}, {38, "Snare"}}}, "b");
    ASSERT_EQ(testing::readPitchList(good).problems, std::vector<std::string>{});
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {replaced("pitch=\"38\"", "pitch=\"128\""), "a pitch that is no MIDI note: 128"},
        {replaced("pitch=\"38\"", "pitch=\"36\""), "pitch 36 named twice"},
        {replaced(" name=\"Snare\"", ""), "without its pitch or name"},
        {replaced("name=\"Snare\"", "name=\"Snare\" key=\"1\""),
         "an attribute key of a pitch name"},
        {replaced("name=\"Snare\"", "name=\"Snare\" color=\"red\""), "a colour red"},
        {replaced("Music.PitchNameList title", "Music.PitchNameList size=\"2\" title"),
         "an attribute size of the list"},
        {replaced("<Music.PitchName pitch=\"36\"", "<Note pitch=\"36\""), "a <Note> in the list"},
        {replaced("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""),
         "not Studio One's XML declaration"},
        {replaced("name=\"Kick\"", "name=\"K\xE9\""), "not UTF-8"},
        {replaced("</Music.PitchNameList>", ""), "not XML"},
    };
    for (const auto& [bytes, expected] : cases) {
        const std::string& problem = expected;  // a plain name the lambda can take
        const std::vector<std::string> problems = testing::readPitchList(bytes).problems;
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(problem) != std::string::npos;
        });
        EXPECT_TRUE(found) << problem << " not among " << ::testing::PrintToString(problems);
    }
}

}  // namespace
}  // namespace tavrin
