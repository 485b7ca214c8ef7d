// Rosegarden itself reads the device files: each is made Rosegarden's
// autoload document, Rosegarden saves what it kept (rosegarden_save), and
// every bank, program, key mapping and key name of the saved device must be
// the bank's. Rosegarden reads past much that is wrong without a word (an
// attribute misspelt is left out), so that it ran is no test of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <tuple>

#include "names/name_text.h"
#include "rosegarden/device_file.h"
#include "rosegarden/device_reader.h"
#include "rosegarden/stored_gzip.h"
#include "sequencer/sequencer_names.h"
#include "support/fixture_banks.h"
#include "support/random_bank.h"
#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using testing::RosegardenDevice;

struct Case {
    std::string label;   // the test's name
    std::string stem;
    BankImage image;
    bool combinations;   // the combinations' device, not the programs'
    bool gzip;           // as written, or as the plain XML Rosegarden reads too
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

std::vector<Case> cases() {
    const BankImage example = testing::imageOf(testing::fixtureBanks().front().bank);
    return {
        {"ExampleBank", "x3demo", example, false, true},
        {"ExampleBankCombinations", "x3demo", example, true, true},
        {"RandomBankXmlSpecials", testing::kOddStems[2], testing::randomImage(2), false, true},
        {"RandomBankUtf8Stem", testing::kOddStems[5], testing::randomImage(5), false, true},
        {"RandomBankCombinationsPlainXml", testing::kOddStems[6], testing::randomImage(6), true, false},
    };
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class RosegardenReads : public ::testing::TestWithParam<Case> {};

TEST_P(RosegardenReads, EveryNameOfTheDevice) {
    const Case& c = GetParam();
    const SequencerNames names = sequencerNames(c.image);
    const std::string xml = c.combinations ? rosegardenCombinationDevice(c.image, c.stem, "Tavrin 1.0.0")
                                           : rosegardenDevice(c.image, c.stem, "Tavrin 1.0.0");
    const testing::ScratchDirectory scratch;
    scratch.write("device.rgd", c.gzip ? storedGzip(xml) : xml);
    const std::string command = shellQuoted(TAVRIN_ROSEGARDEN_SAVE) + " " + shellQuoted(scratch / "device.rgd") +
                                " " + shellQuoted(scratch / "saved.xml");
    ASSERT_EQ(std::system(command.c_str()), 0) << "Rosegarden did not read and save the device";

    const testing::RosegardenRead saved = testing::readRosegardenFile(scratch.read("saved.xml"), false);
    EXPECT_EQ(saved.problems, std::vector<std::string>{});
    const std::string name = "X3 " + fileNameText(c.stem) + (c.combinations ? " Combi" : "");
    const RosegardenDevice* device = nullptr;
    for (const RosegardenDevice& d : saved.devices) {
        if (d.name == name) device = &d;
    }
    ASSERT_NE(device, nullptr) << "Rosegarden kept no device " << name;

    // What came back, bank by bank and key mapping by key mapping.
    using Programs = std::map<unsigned, std::pair<std::string, std::string>>;  // id: name, key mapping
    using Bank = std::tuple<std::string, bool, Programs>;
    std::map<std::pair<unsigned, unsigned>, Bank> kept;
    for (const testing::RosegardenBank& bank : device->banks) {
        Programs programs;
        for (const testing::RosegardenProgram& p : bank.programs) programs[p.id] = {p.name, p.keyMapping.value_or("")};
        kept[{bank.msb, bank.lsb}] = {bank.name, bank.percussion, programs};
    }
    std::map<std::pair<unsigned, unsigned>, Bank> expected;
    for (const SequencerBank& bank : c.combinations ? names.combinationBanks : names.banks) {
        Programs programs;
        for (const SequencerProgram& p : bank.programs) programs[p.programChange] = {p.name, p.noteList};
        expected[{bank.msb, bank.lsb}] = {bank.name, bank.name == "Rom Drums", programs};
    }
    EXPECT_EQ(kept, expected);

    std::map<std::string, std::map<unsigned, std::string>> keptKeys;
    for (const testing::RosegardenKeyMapping& m : device->keyMappings) keptKeys[m.name] = m.keys;
    std::map<std::string, std::map<unsigned, std::string>> expectedKeys;
    for (const NoteNameList& list : c.combinations ? std::vector<NoteNameList>{} : names.noteLists) {
        for (const NoteName& note : list.notes) expectedKeys[list.name][note.key] = note.name;
    }
    EXPECT_EQ(keptKeys, expectedKeys);
}

INSTANTIATE_TEST_SUITE_P(Rosegarden, RosegardenReads, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.label; });

}  // namespace
}  // namespace tavrin
