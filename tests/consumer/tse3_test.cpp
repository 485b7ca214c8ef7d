// Loads converted files with TSE3, which reads CakeWalk instrument
// definitions the way sequencers of that time did, and checks what a
// sequencer sees: the instrument, the names of both banks, the key maps of
// the drum programs and which programs are drums. What it must see is read
// from the reviewed golden files, line by line, never worked out by the
// converter's own code.
#include <tse3/ins/Instrument.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "convert/convert_bank.h"
#include "ins/combination_ins.h"
#include "support/cli_runs.h"
#include "support/file_bytes.h"
#include "support/fixture_banks.h"
#include "support/lines.h"

namespace tavrin {
namespace {

using testing::FixtureBank;
using testing::ProgramResult;
using testing::ScratchDirectory;

using Program = std::pair<int, int>;  // bank 0 or 1, number 0 to 99

// What a sequencer must show for a bank, as its golden file says it.
struct Expected {
    std::string instrument;
    std::map<Program, std::string> patchNames;
    std::map<std::string, std::map<int, std::string>> kits;  // by label: key to name
    std::map<Program, std::string> kitOfProgram;             // the bank's own kits only
    std::set<Program> drums;
};

std::string goldenFile(const std::string& name) {
    return testing::fileBytes(std::string(TAVRIN_GOLDEN_DIR) + "/" + name + ".ins");
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "b,p" from "Key[b,p]=..." or "Drum[b,p]=1".
Program programIn(const std::string& line) {
    const std::size_t open = line.find('[');
    const std::size_t comma = line.find(',', open);
    return {std::stoi(line.substr(open + 1, comma - open - 1)), std::stoi(line.substr(comma + 1))};
}

Expected expectedFrom(const std::string& golden, const std::string& baseName) {
    Expected expected;
    expected.instrument = "Korg X3 PCG " + baseName;
    const std::string bank = "[Korg X3 " + baseName + " Bank ";
    const std::string kit = "[Korg X3 " + baseName + " Kit ";
    const std::string bankKitKey = "]=Korg X3 " + baseName + " Kit ";
    const std::vector<std::string> lines = testing::crlfLines(golden);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (startsWith(line, bank)) {
            const int b = line[bank.size()] - 'A';
            for (int n = 0; n < 100; ++n) {
                const std::string& entry = lines[i + 1 + n];
                expected.patchNames[{b, n}] = entry.substr(entry.find('=') + 1);
            }
        } else if (startsWith(line, kit)) {
            std::map<int, std::string>& keys = expected.kits[line.substr(kit.size(), 2)];
            for (std::size_t k = i + 1; k < lines.size() && !lines[k].empty(); ++k)
                keys[std::stoi(lines[k])] = lines[k].substr(lines[k].find('=') + 1);
        } else if (startsWith(line, "Key[") && !startsWith(line, "Key[7936,")) {
            const std::size_t at = line.find(bankKitKey);
            const std::string label = at == std::string::npos ? "" : line.substr(at + bankKitKey.size());
            if (label == "A1" || label == "A2" || label == "B1" || label == "B2")
                expected.kitOfProgram[programIn(line)] = label;
        } else if (startsWith(line, "Drum[") && !startsWith(line, "Drum[7936,")) {
            expected.drums.insert(programIn(line));
        }
    }
    return expected;
}

// Looking for a set that the companion file defines ("Control=Korg X3"),
// TSE3 reads on to the end of the file; when the file ends with a line end,
// its stream is left failed and the next look-up never returns. So the copy
// it loads ends with an empty line and a comment line without a line end,
// which mean nothing to any reader.
std::string copyForTse3(const ScratchDirectory& dir, const std::string& name) {
    const std::string copy = name + "-for-tse3.ins";
    dir.write(copy, dir.read(name + ".ins") + "\r\n; end of file");
    return dir / copy;
}

// That TSE3 sees in the file at path the instrument, names, drum programs
// and key maps expected.
void expectSeen(const std::string& path, const Expected& expected) {
    ASSERT_EQ(expected.patchNames.size(), 200u);
    ASSERT_EQ(expected.kits.size(), 4u);
    TSE3::Ins::CakewalkInstrumentFile file(path);
    const std::list<std::string>& titles = file.instruments();
    ASSERT_NE(std::find(titles.begin(), titles.end(), expected.instrument), titles.end());
    const std::unique_ptr<TSE3::Ins::Instrument> instrument(file.instrument(expected.instrument));
    ASSERT_NE(instrument, nullptr);

    for (int b = 0; b < 2; ++b) {
        const TSE3::Ins::PatchData* patches = instrument->patchForBank(b);
        ASSERT_NE(patches, nullptr) << "bank " << b;
        for (int n = 0; n < 100; ++n)
            EXPECT_EQ(patches->name(n), expected.patchNames.at({b, n})) << "bank " << b << " program " << n;
    }

    for (int b = 0; b < 2; ++b) {
        for (int n = 0; n < 100; ++n) {
            const TSE3::Ins::Voice voice(b, n);
            EXPECT_EQ(instrument->isDrum(voice), expected.drums.count({b, n}) == 1)
                << "program " << b << "," << n;
            const auto kit = expected.kitOfProgram.find({b, n});
            if (kit == expected.kitOfProgram.end()) continue;
            const TSE3::Ins::NoteData* notes = instrument->keyForVoice(voice);
            ASSERT_NE(notes, nullptr) << "program " << b << "," << n;
            const std::map<int, std::string>& keys = expected.kits.at(kit->second);
            for (int key = 0; key < 128; ++key) {
                const auto named = keys.find(key);
                EXPECT_EQ(notes->name(key), named == keys.end() ? "" : named->second)
                    << "program " << b << "," << n << " key " << key;
            }
        }
    }
    // The drum programs of the bank and the ROM drum bank as a whole.
    EXPECT_EQ(instrument->numDrums(), expected.drums.size() + 1);
}

TEST(Tse3, SequencerSeesTheBank) {
    for (const FixtureBank& fixture : testing::fixtureBanks()) {
        SCOPED_TRACE(fixture.name);
        ScratchDirectory dir;
        dir.write(fixture.name + ".pcg", bankBytes(fixture.bank));
        const ProgramResult run = cli::convert(dir, {fixture.name});
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        std::string baseName = fixture.name;
        std::transform(baseName.begin(), baseName.end(), baseName.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        expectSeen(copyForTse3(dir, fixture.name), expectedFrom(goldenFile(fixture.name), baseName));
    }
}

// A ";" in the bank's name, which tavrin refuses and tavrin-export's
// conversion takes: TSE3 reads ";" as the start of a comment, so the file
// must hold none in the base name for the sequencer to see the bank whole,
// as the example bank's golden file shows it under another base name.
TEST(Tse3, SequencerSeesTheBankOfANameWithASemicolon) {
    const std::string golden = goldenFile("x3demo");
    const std::string bank = bankBytes(testing::fixtureBanks()[0].bank);
    const Conversion conversion = convertBank(std::vector<std::uint8_t>(bank.begin(), bank.end()), "my;bank",
                                              OutputFormats{.ins = true}, "03-07-1995");
    ASSERT_EQ(conversion.files.size(), 2u);
    ScratchDirectory dir;
    dir.write("my;bank.ins", conversion.files[0].bytes);
    std::string renamed;  // the golden file's lines with the base name the bank's file has
    for (const std::string& line : testing::crlfLines(golden)) {
        std::string text = line;
        for (std::size_t at; (at = text.find("X3DEMO")) != std::string::npos;) text.replace(at, 6, "MY,BANK");
        renamed += text + "\r\n";
    }
    expectSeen(copyForTse3(dir, "my;bank"), expectedFrom(renamed, "MY,BANK"));
}

// The combinations' file of each fixture bank, as tavrin-export writes it:
// one instrument whose banks 0 and 1 name the 200 combinations, each by its
// label and its 10 bytes, control bytes written as blanks. A ";" starts a
// comment wherever it stands, for TSE3 as in the bank's own file, so a
// name is seen up to it.
TEST(Tse3, SequencerSeesTheCombinations) {
    for (const FixtureBank& fixture : testing::fixtureBanks()) {
        SCOPED_TRACE(fixture.name);
        ScratchDirectory dir;
        dir.write("combi.ins", combinationInsBytes(testing::imageOf(fixture.bank), "BANK", "03-07-1995"));
        TSE3::Ins::CakewalkInstrumentFile file(copyForTse3(dir, "combi"));
        const std::list<std::string>& titles = file.instruments();
        ASSERT_EQ(titles, std::list<std::string>{"Korg X3 PCG BANK Combi"});
        const std::unique_ptr<TSE3::Ins::Instrument> instrument(file.instrument(titles.front()));
        ASSERT_NE(instrument, nullptr);
        for (int b = 0; b < 2; ++b) {
            const TSE3::Ins::PatchData* patches = instrument->patchForBank(b);
            ASSERT_NE(patches, nullptr) << "bank " << b;
            for (int n = 0; n < 100; ++n) {
                std::string name = fixture.bank.combinations[static_cast<std::size_t>(b * 100 + n)];
                name.resize(10, ' ');
                for (char& c : name) {
                    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
                }
                const std::string label = std::string(1, static_cast<char>('A' + b)) +
                                          static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10);
                const std::string seen = (label + " " + name).substr(0, (label + " " + name).find(';'));
                EXPECT_EQ(patches->name(n), seen) << "bank " << b << " combination " << n;
            }
        }
        // No drum programs among the combinations.
        EXPECT_EQ(instrument->numDrums(), 0u);
    }
}

}  // namespace
}  // namespace tavrin
