#include "midnam/midnam_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "bank_builder.h"
#include "midnam/midnam_checks.h"
#include "midnam/xml_tree.h"
#include "support/file_bytes.h"
#include "support/fixture_banks.h"

namespace tavrin {
namespace {

using testing::imageOf;
using testing::midnamProblems;
using testing::parseXml;
using testing::XmlElement;

constexpr const char* kAuthor = "Tavrin 1.0.0";

std::string golden(const std::string& name) {
    return testing::fileBytes(std::string(TAVRIN_GOLDEN_DIR) + "/" + name);
}

const XmlElement* child(const XmlElement& e, const std::string& name) {
    for (const auto& c : e.children) {
        if (c->name == name) return c.get();
    }
    return nullptr;
}

std::vector<const XmlElement*> children(const XmlElement& e, const std::string& name) {
    std::vector<const XmlElement*> found;
    for (const auto& c : e.children) {
        if (c->name == name) found.push_back(c.get());
    }
    return found;
}

// The fixture bank with every kind of mode, name byte, kit byte and kit
// entry, as a reviewed file.
TEST(Midnam, TheEdgesBankGivesItsGoldenDocument) {
    for (const testing::FixtureBank& fixture : testing::fixtureBanks()) {
        if (fixture.name != "edges") continue;
        EXPECT_EQ(midnamDocument(imageOf(fixture.bank), "edges", kAuthor), golden("edges.midnam"));
    }
}

// Names that the stem brings into the document: every XML special
// character, control characters, both ways a system gives non-ASCII names,
// and texts that would end a comment or a CDATA section.
struct StemCase {
    const char* name;
    std::string stem;
    const char* model;  // the Model text, unescaped
};

const StemCase kStems[] = {
    {"plain", "mybank", "X3 mybank"},
    {"XML specials", "A&B <Live> \"Mix\" 'Take'", "X3 A&B <Live> \"Mix\" 'Take'"},
    {"entity-like", "&amp;&#65;", "X3 &amp;&#65;"},
    {"markup enders", "]]> --> ?>", "X3 ]]> --> ?>"},
    {"UTF-8", "M\u00E9 B\u00E4nk", "X3 M\u00E9 B\u00E4nk"},
    {"code page 1252", "M\xe9 B\xe4nk \x80", "X3 M\u00E9 B\u00E4nk \u20AC"},
    {"control characters", "a\tb\x7f" "c\x01", "X3 a b c "},
    {"unassigned bytes", "\x81\x8d\x8f\x90\x9d", "X3      "},
};

TEST(Midnam, EveryStemGivesAValidDocumentThatNamesIt) {
    for (const testing::FixtureBank& fixture : testing::fixtureBanks()) {
        for (const StemCase& c : kStems) {
            SCOPED_TRACE(fixture.name + ", " + c.name);
            const std::string document = midnamDocument(imageOf(fixture.bank), c.stem, kAuthor);
            EXPECT_EQ(midnamProblems(document), std::vector<std::string>{});
            const testing::XmlParse parse = parseXml(document);
            ASSERT_EQ(parse.error, "");
            const XmlElement& device = *child(*parse.document.root, "MasterDeviceNames");
            const auto models = children(device, "Model");
            ASSERT_EQ(models.size(), 1u);
            EXPECT_EQ(models[0]->text, c.model);
            const auto sets = children(device, "ChannelNameSet");
            ASSERT_EQ(sets.size(), 2u);
            EXPECT_EQ(*sets[0]->attribute("Name"), "Korg X3 " + std::string(c.model).substr(3));
            EXPECT_EQ(*sets[1]->attribute("Name"),
                      "Korg X3 " + std::string(c.model).substr(3) + " Combinations");
        }
    }
}

#ifdef TAVRIN_XMLLINT
TEST(Midnam, XmllintReadsEveryDocument) {
    for (const testing::FixtureBank& fixture : testing::fixtureBanks()) {
        for (const StemCase& c : kStems) {
            SCOPED_TRACE(fixture.name + ", " + c.name);
            EXPECT_EQ(testing::xmllintComplaint(midnamDocument(imageOf(fixture.bank), c.stem, kAuthor)),
                      std::string());
        }
    }
}
#endif

// Program names with every XML special character and every class of byte
// come back from the document, read as XML, as the characters they are.
TEST(Midnam, ProgramNamesReadBackAsTheirCharacters) {
    BankDescription bank;
    const std::pair<std::string, const char*> names[] = {
        {"<&\"'>", "<&\"'>"},
        {"&amp;&#65;", "&amp;&#65;"},
        {"]]> --> ?>", "]]> --> ?>"},
        {std::string("\0\t\r\n\x1f\x7f" "x", 7), "      x"},
        {"\x80\x81\x8d\x8f\x90\x9d\x9f", "\u20AC     \u0178"},
        {"\xa0\xe9\xff", "\u00A0\u00E9\u00FF"},
        {std::string(10, ' '), "A06"},
        {std::string(10, '\x7f'), "A07"},
    };
    for (std::size_t p = 0; p < std::size(names); ++p) bank.programs[p].name = names[p].first;
    const std::string document = midnamDocument(imageOf(bank), "b", kAuthor);
    EXPECT_EQ(midnamProblems(document), std::vector<std::string>{});
    const testing::XmlParse parse = parseXml(document);
    ASSERT_EQ(parse.error, "");
    const XmlElement& set = *child(*child(*parse.document.root, "MasterDeviceNames"), "ChannelNameSet");
    const auto patches = children(*child(*children(set, "PatchBank")[0], "PatchNameList"), "Patch");
    for (std::size_t p = 0; p < std::size(names); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(*patches[p]->attribute("Name"), names[p].second);
    }
}

TEST(Midnam, TheDeviceAndItsModesAsSequencersFindThem) {
    const std::string document = midnamDocument(imageOf(BankDescription{}), "mybank", kAuthor);
    // One model, the bank's own: none that another document could claim.
    EXPECT_TRUE(document.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE MIDINameDocument PUBLIC \"-//MIDI Manufacturers Association//DTD "
        "MIDINameDocument 1.0//EN\" \"http://www.midi.org/dtds/MIDINameDocument10.dtd\">\n"
        "<MIDINameDocument>\n"
        "  <Author>Tavrin 1.0.0</Author>\n"
        "  <MasterDeviceNames>\n"
        "    <Manufacturer>Korg</Manufacturer>\n"
        "    <Model>X3 mybank</Model>\n"
        "    <CustomDeviceMode Name=\"Program\">\n"));
    EXPECT_TRUE(document.ends_with("  </MasterDeviceNames>\n</MIDINameDocument>\n"));

    const testing::XmlParse parse = parseXml(document);
    ASSERT_EQ(parse.error, "");
    const XmlElement& device = *child(*parse.document.root, "MasterDeviceNames");
    EXPECT_EQ(children(device, "Model").size(), 1u);
    // Two modes, programs first, each entered by the X3's mode change
    // message and giving all 16 channels its channel name set.
    struct Mode {
        const char* name;
        const char* sysEx;  // the SysEx element's own text, around the device id
        const char* nameSet;
        std::vector<std::string> banks;
    };
    const Mode modes[] = {
        {"Program", "F0 42  35 4E 02 00 F7", "Korg X3 mybank",
         {"Bank A", "Bank B", "Bank C (CART)", "Bank D (CART)", "Bank GM", "Rom Drums"}},
        {"Combination", "F0 42  35 4E 00 00 F7", "Korg X3 mybank Combinations",
         {"Combi A", "Combi B"}},
    };
    const auto modeElements = children(device, "CustomDeviceMode");
    const auto sets = children(device, "ChannelNameSet");
    ASSERT_EQ(modeElements.size(), 2u);
    ASSERT_EQ(sets.size(), 2u);
    for (std::size_t m = 0; m < 2; ++m) {
        SCOPED_TRACE(modes[m].name);
        const XmlElement& mode = *modeElements[m];
        EXPECT_EQ(*mode.attribute("Name"), modes[m].name);
        const XmlElement& sysEx = *child(*child(*child(mode, "DeviceModeEnable"), "MIDICommands"), "SysEx");
        EXPECT_EQ(sysEx.text, modes[m].sysEx);
        // The byte after Korg's 42 is the device id, the global channel 1
        // to 16, plus 47: channel 1 gives 30.
        ASSERT_EQ(sysEx.children.size(), 1u);
        EXPECT_EQ(sysEx.children[0]->name, "SysExDeviceID");
        EXPECT_EQ(*sysEx.children[0]->attribute("Multiplier"), "1");
        EXPECT_EQ(*sysEx.children[0]->attribute("Offset"), "47");

        const auto assigns = children(*child(mode, "ChannelNameSetAssignments"), "ChannelNameSetAssign");
        const auto available = children(*child(*sets[m], "AvailableForChannels"), "AvailableChannel");
        ASSERT_EQ(assigns.size(), 16u);
        ASSERT_EQ(available.size(), 16u);
        EXPECT_EQ(*sets[m]->attribute("Name"), modes[m].nameSet);
        for (unsigned channel = 1; channel <= 16; ++channel) {
            EXPECT_EQ(*assigns[channel - 1]->attribute("Channel"), std::to_string(channel));
            EXPECT_EQ(*assigns[channel - 1]->attribute("NameSet"), modes[m].nameSet);
            EXPECT_EQ(*available[channel - 1]->attribute("Channel"), std::to_string(channel));
            EXPECT_EQ(*available[channel - 1]->attribute("Available"), "true");
        }
        std::vector<std::string> banks;
        for (const XmlElement* bank : children(*sets[m], "PatchBank")) banks.push_back(*bank->attribute("Name"));
        EXPECT_EQ(banks, modes[m].banks);
    }
}

// The combinations, named as the programs are, with their bank selects.
TEST(Midnam, TheCombinationModeNamesEveryCombination) {
    // Each name "C" and its number, appended piece by piece: g++ 12 misreports
    // a + of a literal and a string under optimisation (-Wrestrict).
    const auto nameOf = [](std::size_t c) {
        std::string name = "C";
        name += std::to_string(c);
        return name;
    };
    BankDescription bank;
    for (std::size_t c = 0; c < kCombinations; ++c) bank.combinations[c] = nameOf(c);
    bank.combinations[7] = "";
    bank.combinations[150] = "Caf\xe9 & <x>";
    const testing::XmlParse parse = parseXml(midnamDocument(imageOf(bank), "mybank", kAuthor));
    ASSERT_EQ(parse.error, "");
    const XmlElement& device = *child(*parse.document.root, "MasterDeviceNames");
    const auto banks = children(*children(device, "ChannelNameSet")[1], "PatchBank");
    ASSERT_EQ(banks.size(), 2u);
    for (unsigned b = 0; b < 2; ++b) {
        const auto commands = children(*child(*banks[b], "MIDICommands"), "ControlChange");
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(*commands[0]->attribute("Control"), "0");
        EXPECT_EQ(*commands[0]->attribute("Value"), "0");
        EXPECT_EQ(*commands[1]->attribute("Control"), "32");
        EXPECT_EQ(*commands[1]->attribute("Value"), std::to_string(b));
        const auto patches = children(*child(*banks[b], "PatchNameList"), "Patch");
        ASSERT_EQ(patches.size(), 100u);
        for (unsigned n = 0; n < 100; ++n) {
            const std::size_t c = b * 100 + n;
            const char number[] = {static_cast<char>('A' + b), static_cast<char>('0' + n / 10),
                                   static_cast<char>('0' + n % 10), '\0'};
            std::string name = nameOf(c);
            if (c == 7) name = "A07";
            if (c == 150) name = "Caf\u00e9 & <x>";
            EXPECT_EQ(*patches[n]->attribute("Number"), number);
            EXPECT_EQ(*patches[n]->attribute("Name"), name);
            EXPECT_EQ(*patches[n]->attribute("ProgramChange"), std::to_string(n));
            EXPECT_TRUE(patches[n]->children.empty()) << number;
        }
    }
}

TEST(Midnam, EachBankIsSelectedByControlChanges0And32) {
    const std::string document = midnamDocument(imageOf(BankDescription{}), "mybank", kAuthor);
    const testing::XmlParse parse = parseXml(document);
    ASSERT_EQ(parse.error, "");
    const XmlElement& set = *child(*child(*parse.document.root, "MasterDeviceNames"), "ChannelNameSet");
    const auto banks = children(set, "PatchBank");
    const std::vector<std::tuple<std::string, std::string, std::string, std::size_t>> expected = {
        {"Bank A", "0", "0", 100},  {"Bank B", "0", "1", 100}, {"Bank C (CART)", "0", "2", 100},
        {"Bank D (CART)", "0", "3", 100}, {"Bank GM", "56", "0", 128}, {"Rom Drums", "62", "0", 8},
    };
    ASSERT_EQ(banks.size(), expected.size());
    for (std::size_t i = 0; i < banks.size(); ++i) {
        const auto& [name, msb, lsb, patches] = expected[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(*banks[i]->attribute("Name"), name);
        const auto commands = children(*child(*banks[i], "MIDICommands"), "ControlChange");
        ASSERT_EQ(commands.size(), 2u);
        EXPECT_EQ(*commands[0]->attribute("Control"), "0");
        EXPECT_EQ(*commands[0]->attribute("Value"), msb);
        EXPECT_EQ(*commands[1]->attribute("Control"), "32");
        EXPECT_EQ(*commands[1]->attribute("Value"), lsb);
        EXPECT_EQ(children(*child(*banks[i], "PatchNameList"), "Patch").size(), patches);
    }
}

// The checks catch what breaks the DTD: each change to a good document
// gives the problem named.
struct Breakage {
    const char* name;
    const char* from;  // a text of the good document, replaced once
    const char* to;
    const char* problem;  // a part of the problem the checks report
};

const Breakage kBreakages[] = {
    {"children out of order", "      <AvailableForChannels>\n",
     "      <UsesControlNameList Name=\"Controllers\"/>\n      <AvailableForChannels>\n",
     "ChannelNameSet: children"},
    {"a required attribute missing", "<Patch Number=\"A00\" ", "<Patch ", "no Number attribute"},
    {"a program change past 127", "ProgramChange=\"99\"", "ProgramChange=\"128\"", "is not 0 to 127"},
    {"a note number past 127", "<Note Number=\"0\"", "<Note Number=\"300\"", "is not 0 to 127"},
    {"a bank select value past 127", "Value=\"56\"", "Value=\"200\"", "is not 0 to 127"},
    {"a channel of 17", "Channel=\"16\" NameSet", "Channel=\"17\" NameSet", "is not 1 to 16"},
    {"a note list that does not exist", "<UsesNoteNameList Name=\"GM-129 GM Kit\"/>",
     "<UsesNoteNameList Name=\"GM-999 No Kit\"/>", "does not define"},
    {"a name set that does not exist", "NameSet=\"Korg X3 mybank\"/>\n      </Channel",
     "NameSet=\"Korg X3 other\"/>\n      </Channel", "does not define"},
    {"a value not among its choices", "Available=\"true\"", "Available=\"yes\"", "not one of its values"},
    {"an undeclared attribute", "<Patch Number=\"A00\"", "<Patch Colour=\"red\" Number=\"A00\"",
     "undeclared attribute Colour"},
    {"an undeclared element", "<Author>", "<Writer>Tavrin</Writer><Author>", "does not declare"},
    {"no Author", "  <Author>Tavrin 1.0.0</Author>\n", "", "MIDINameDocument: children"},
    {"a patch twice", "<Patch Number=\"A01\"", "<Patch Number=\"A00\"", "Number=\"A00\" twice"},
    {"text among elements", "<PatchNameList Name=\"Bank A\">", "<PatchNameList Name=\"Bank A\">stray",
     "character data where only elements may be"},
    {"an unescaped &", "Bank C (CART)", "Bank C & D", "not well-formed"},
    {"an empty note list", "<NoteNameList Name=\"GM-129 GM Kit\">",
     "<NoteNameList Name=\"Empty\"></NoteNameList><NoteNameList Name=\"GM-129 GM Kit\">",
     "NoteNameList: children"},
    {"a mode entered twice", "      </DeviceModeEnable>\n",
     "      </DeviceModeEnable>\n      <DeviceModeEnable><MIDICommands><SysEx>F0 F7</SysEx></MIDICommands>"
     "</DeviceModeEnable>\n",
     "CustomDeviceMode: children"},
    {"a SysEx byte that is not hexadecimal", "35 4E 02", "35 4G 02", "\"4G\" is not a byte"},
    {"a SysEx without its end", "00 F7</SysEx>", "00</SysEx>", "does not end with F7"},
    {"a SysEx data byte of 80 or more", "35 4E 02", "35 CE 02", "the data byte CE is 80 or above"},
    {"an element SysEx does not allow", "<SysExDeviceID Multiplier=\"1\" Offset=\"47\"/>",
     "<Note Number=\"1\" Name=\"x\"/>", "Note in mixed content"},
    {"a SysEx where a patch's commands cannot have one", "<Patch Number=\"A00\" Name=\"A00\" ProgramChange=\"0\"/>",
     "<Patch Number=\"A00\" Name=\"A00\" ProgramChange=\"0\"><PatchMIDICommands><SysEx>F0 F7</SysEx>"
     "</PatchMIDICommands></Patch>",
     "PatchMIDICommands: children"},
};

TEST(Midnam, TheChecksFindEachBreakOfTheDtd) {
    const std::string good = midnamDocument(imageOf(BankDescription{}), "mybank", kAuthor);
    ASSERT_EQ(midnamProblems(good), std::vector<std::string>{});
    for (const Breakage& b : kBreakages) {
        SCOPED_TRACE(b.name);
        std::string bad = good;
        const std::size_t at = bad.find(b.from);
        ASSERT_NE(at, std::string::npos);
        bad.replace(at, std::string_view(b.from).size(), b.to);
        const std::vector<std::string> problems = midnamProblems(bad);
        const bool named = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(b.problem) != std::string::npos;
        });
        EXPECT_TRUE(named) << ::testing::PrintToString(problems);
    }
}

}  // namespace
}  // namespace tavrin
