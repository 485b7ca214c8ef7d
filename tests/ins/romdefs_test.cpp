#include "ins/romdefs.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "credits.h"
#include "names/controller_names.h"
#include "names/gm_sounds.h"
#include "names/kit_names.h"
#include "support/file_bytes.h"
#include "support/kit_byte_banks.h"
#include "support/lines.h"

namespace tavrin {
namespace {

using testing::ConvertedBank;
using testing::crlfLines;
using testing::FixtureBank;

const std::string kPatchNames = ".Patch Names";
const std::string kNoteNames = ".Note Names";
const std::string kControllerNames = ".Controller Names";
const std::string kInstruments = ".Instrument Definitions";

// A set that an instrument's line names: the part that must define it and
// its name.
struct Reference {
    std::string part;
    std::string name;
    bool operator<(const Reference& other) const {
        return std::tie(part, name) < std::tie(other.part, other.name);
    }
};

// An .ins file as its parts, the sections of each part and their lines,
// and the sets its instruments refer to.
struct Outline {
    std::vector<std::string> parts;
    std::map<std::string, std::vector<std::string>> sections;  // by part, in file order
    // The lines of each section, by {part, section}.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> body;
    std::set<Reference> references;

    bool defines(const Reference& r) const {
        const auto found = sections.find(r.part);
        if (found == sections.end()) return false;
        return std::find(found->second.begin(), found->second.end(), r.name) != found->second.end();
    }
    const std::vector<std::string>& lines(const std::string& part,
                                          const std::string& section) const {
        static const std::vector<std::string> none;
        const auto found = body.find({part, section});
        return found == body.end() ? none : found->second;
    }
};

Outline outline(const std::string& bytes) {
    Outline o;
    std::string part;
    std::string section;
    for (const std::string& line : crlfLines(bytes)) {
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '.') {
            part = line;
            section.clear();
            o.parts.push_back(part);
        } else if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            o.sections[part].push_back(section);
        } else {
            o.body[{part, section}].push_back(line);
            if (part != kInstruments) continue;
            const std::string target = line.substr(line.find('=') + 1);
            if (line.starts_with("Control=")) o.references.insert({kControllerNames, target});
            if (line.starts_with("Patch[")) o.references.insert({kPatchNames, target});
            if (line.starts_with("Key[")) o.references.insert({kNoteNames, target});
        }
    }
    return o;
}

std::string twoDigits(unsigned n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u", n);
    return text;
}

const Outline& romdefs() {
    static const Outline o = outline(romDefinitionsBytes());
    return o;
}

TEST(RomDefinitions, CommittedCopyIsWhatTheBuildMakes) {
    const std::string committed = testing::fileBytes(TAVRIN_EXAMPLE_ROMDEFS);
    EXPECT_TRUE(committed == romDefinitionsBytes())
        << "run make_romdefs examples/ROMDEFS.INS and review the change";
}

TEST(RomDefinitions, CrLfEndsEveryLineAndNothingFollowsTheLast) {
    const std::string bytes = romDefinitionsBytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 16), "Drum[7936,*]=1\r\n");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR alone at " << i;
        } else if (byte == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF alone at " << i;
        } else {
            EXPECT_TRUE(byte >= 32 && byte <= 126) << "byte " << int(byte) << " at " << i;
        }
    }
}

TEST(RomDefinitions, OpensWithTheConvertedFilesCreditLines) {
    const std::vector<std::string> lines = crlfLines(romDefinitionsBytes());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], credits::kHeaderCredit);
    EXPECT_EQ(lines[1], credits::kHeaderContact);
    EXPECT_EQ(lines[2], "; ROMDEFS.INS: the Korg X3's own banks, GM drum kits and controllers");
}

TEST(RomDefinitions, HoldsEachPartOnceWithTheWorkstationsSets) {
    const Outline& o = romdefs();
    EXPECT_EQ(o.parts, (std::vector<std::string>{kPatchNames, kNoteNames, kControllerNames,
                                                  kInstruments}));
    EXPECT_EQ(o.sections.at(kPatchNames),
              (std::vector<std::string>{"Korg X3 Bank C (CART)", "Korg X3 Bank D (CART)",
                                        "Korg X3 Bank GM", "Korg X3 Rom Drums", "Korg X3"}));
    EXPECT_EQ(o.sections.at(kNoteNames),
              (std::vector<std::string>{
                  "Korg X3 GM-129 GM Kit", "Korg X3 GM-130 Power Kit", "Korg X3 GM-135 Dance Kit",
                  "Korg X3 GM-131 Analog Kit", "Korg X3 GM-132 Jazz Kit",
                  "Korg X3 GM-133 Brush Kit", "Korg X3 GM-136 Orchestra Kit",
                  "Korg X3 GM-134 Percussion Kit"}));
    EXPECT_EQ(o.sections.at(kControllerNames), std::vector<std::string>{"Korg X3"});
    EXPECT_EQ(o.sections.at(kInstruments), std::vector<std::string>{"Korg X3"});
}

TEST(RomDefinitions, PatchSetsNameEveryProgramOfTheirBanks) {
    const Outline& o = romdefs();
    for (const char letter : {'C', 'D'}) {
        std::vector<std::string> expected;
        for (unsigned n = 0; n < 100; ++n)
            expected.push_back(std::to_string(n) + "=" + letter + twoDigits(n));
        EXPECT_EQ(o.lines(kPatchNames, std::string("Korg X3 Bank ") + letter + " (CART)"), expected)
            << letter;
    }

    const std::vector<std::string>& gm = o.lines(kPatchNames, "Korg X3 Bank GM");
    ASSERT_EQ(gm.size(), 128u);
    EXPECT_EQ(gm.front(), "0=Acoustic Grand Piano");
    EXPECT_EQ(gm[64], "64=Soprano Sax");
    EXPECT_EQ(gm.back(), "127=Gunshot");
    for (unsigned p = 0; p < 128; ++p)
        EXPECT_EQ(gm[p], std::to_string(p) + "=" + std::string(kGmProgramNames[p]));

    EXPECT_EQ(o.lines(kPatchNames, "Korg X3 Rom Drums"),
              (std::vector<std::string>{"0=GM-129 GM Kit", "16=GM-130 Power Kit",
                                        "24=GM-135 Dance Kit", "25=GM-131 Analog Kit",
                                        "32=GM-132 Jazz Kit", "40=GM-133 Brush Kit",
                                        "48=GM-136 Orchestra Kit", "64=GM-134 Percussion Kit"}));

    std::vector<std::string> byNumber;
    for (unsigned p = 0; p < 128; ++p)
        byNumber.push_back(std::to_string(p) + "=" + std::to_string(p));
    EXPECT_EQ(o.lines(kPatchNames, "Korg X3"), byNumber);
}

TEST(RomDefinitions, EveryGmKitNamesKeys35To81ByTheGmPercussionMap) {
    std::vector<std::string> expected;
    for (unsigned key = 35; key <= 81; ++key)
        expected.push_back(std::to_string(key) + "=" + std::string(kGmPercussionNames[key - 35]));
    ASSERT_EQ(expected.front(), "35=Acoustic Bass Drum");
    ASSERT_EQ(expected.back(), "81=Open Triangle");
    const Outline& o = romdefs();
    for (const std::string& kit : o.sections.at(kNoteNames))
        EXPECT_EQ(o.lines(kNoteNames, kit), expected) << kit;
}

TEST(RomDefinitions, ControllerSetNamesMidisControllers) {
    const std::vector<std::string>& lines = romdefs().lines(kControllerNames, "Korg X3");
    std::vector<std::string> expected;
    for (const ControllerName& c : controllerNames())
        expected.push_back(std::to_string(c.number) + "=" + std::string(c.name));
    EXPECT_EQ(lines, expected);
    for (const char* line : {"0=Bank Select", "7=Volume", "10=Pan", "64=Sustain Pedal"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST(RomDefinitions, WorkstationInstrumentHasTheConvertedFilesRomLines) {
    EXPECT_EQ(romdefs().lines(kInstruments, "Korg X3"),
              (std::vector<std::string>{
                  "Control=Korg X3",
                  "Patch[2]=Korg X3 Bank C (CART)",
                  "Patch[3]=Korg X3 Bank D (CART)",
                  "Patch[7168]=Korg X3 Bank GM",
                  "Patch[7936]=Korg X3 Rom Drums",
                  "Patch[*]=Korg X3",
                  "Key[7936,0]=Korg X3 GM-129 GM Kit",
                  "Key[7936,16]=Korg X3 GM-130 Power Kit",
                  "Key[7936,24]=Korg X3 GM-135 Dance Kit",
                  "Key[7936,25]=Korg X3 GM-131 Analog Kit",
                  "Key[7936,32]=Korg X3 GM-132 Jazz Kit",
                  "Key[7936,40]=Korg X3 GM-133 Brush Kit",
                  "Key[7936,48]=Korg X3 GM-136 Orchestra Kit",
                  "Key[7936,64]=Korg X3 GM-134 Percussion Kit",
                  "Drum[7936,*]=1",
              }));
    for (const Reference& r : romdefs().references)
        EXPECT_TRUE(romdefs().defines(r)) << r.part << " [" << r.name << "]";
}

// Loaded together, a converted file and ROMDEFS.INS define every set the
// converted file refers to, in the part of its kind, but the card kits':
// those carry the bank's base name. And every set of ROMDEFS.INS serves.
TEST(RomDefinitions, DefineEverySetAConvertedFileRefersTo) {
    const std::vector<FixtureBank> banks = testing::banksWithEveryKitByte();
    ASSERT_GE(banks.size(), 2u);
    for (const FixtureBank& fixture : banks) {
        SCOPED_TRACE(fixture.name);
        ASSERT_TRUE(testing::usesEveryKitByte(fixture.bank));
        const ConvertedBank converted = testing::convertInMemory(fixture);
        const Outline bank = outline(converted.insBytes);

        std::set<Reference> cardKits;
        for (std::uint8_t kit = 4; kit < 8; ++kit)
            cardKits.insert({kNoteNames, "Korg X3 " + *kitSetName(kit, converted.baseName)});

        for (const Reference& card : cardKits)
            EXPECT_EQ(bank.references.count(card), 1u) << card.name;

        std::size_t fromRomdefs = 0;
        for (const Reference& r : bank.references) {
            if (cardKits.count(r)) {
                EXPECT_FALSE(bank.defines(r) || romdefs().defines(r)) << r.name;
                continue;
            }
            EXPECT_TRUE(bank.defines(r) || romdefs().defines(r)) << r.part << " [" << r.name << "]";
            fromRomdefs += romdefs().defines(r) ? 1 : 0;
        }
        // The controller set, five patch sets and eight ROM kits.
        EXPECT_EQ(fromRomdefs, 14u);
        for (const std::string& part : {kPatchNames, kNoteNames, kControllerNames}) {
            for (const std::string& set : romdefs().sections.at(part))
                EXPECT_EQ(bank.references.count({part, set}), 1u) << part << " [" << set << "]";
        }
    }
}

}  // namespace
}  // namespace tavrin
