// Loads converted files with TSE3, which reads CakeWalk instrument
// definitions the way sequencers of that time did, and checks what a
// sequencer sees: the instrument, the names of both banks, the key maps of
// the drum programs and which programs are drums.
#include <tse3/ins/Instrument.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "bank/bank_reader.h"
#include "ins/note_names.h"
#include "ins/number_text.h"
#include "ins/patch_names.h"
#include "run/run_converter.h"
#include "support/fake_platform.h"
#include "support/fixture_banks.h"
#include "support/memory_file.h"
#include "support/scratch_directory.h"

namespace tavrin {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::FixtureBank;
using testing::MemoryFile;
using testing::ScratchDirectory;

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// Converts the fixture bank and returns the path of a copy of its .ins file
// that TSE3 can load. Looking for a set that the companion file defines
// ("Control=Korg X3"), TSE3 reads on to the end of the file; when the file
// ends with a line end, its stream is left failed and the next look-up never
// returns. So the copy ends with an empty line and a comment line without a
// line end, which mean nothing to any reader.
std::string convertForTse3(const ScratchDirectory& dir, const FixtureBank& fixture) {
    const std::string bytes = bankBytes(fixture.bank);
    dir.write(fixture.name + ".pcg", bytes);
    FakeTerminal terminal;
    FakeClock clock;
    Platform platform{hostPlatform().files, terminal, clock};
    EXPECT_EQ(runConverter(dir / fixture.name, platform), kExitConverted) << terminal.output;
    const std::string copy = fixture.name + "-for-tse3.ins";
    dir.write(copy, dir.read(fixture.name + ".ins") + "\r\n; end of file");
    return dir / copy;
}

TEST(Tse3, SequencerSeesTheBank) {
    for (const FixtureBank& fixture : testing::fixtureBanks()) {
        SCOPED_TRACE(fixture.name);
        ScratchDirectory dir;
        const std::string path = convertForTse3(dir, fixture);
        const std::string baseName = upperCase(dir.path() + "/" + fixture.name);

        TSE3::Ins::CakewalkInstrumentFile file(path);
        const std::list<std::string>& titles = file.instruments();
        const std::string title = "Korg X3 PCG " + baseName;
        ASSERT_NE(std::find(titles.begin(), titles.end(), title), titles.end());
        const std::unique_ptr<TSE3::Ins::Instrument> instrument(file.instrument(title));
        ASSERT_NE(instrument, nullptr);

        MemoryFile bank(bankBytes(fixture.bank));
        BankImage image;
        ASSERT_TRUE(readBankImage(bank, image).ok());

        for (int b = 0; b < 2; ++b) {
            const TSE3::Ins::PatchData* patches = instrument->patchForBank(b);
            ASSERT_NE(patches, nullptr) << "bank " << b;
            for (unsigned n = 0; n < kProgramsPerBank; ++n) {
                const std::size_t p = b * kProgramsPerBank + n;
                const std::string written = std::string(modeMarker(image.programMode[p])) +
                                            (b == 0 ? "A" : "B") + twoDigitText(n) + " " +
                                            writtenName(image.programName[p]);
                EXPECT_EQ(patches->name(n), written) << "bank " << b << " program " << n;
            }
        }

        std::size_t drumPrograms = 0;
        for (std::size_t p = 0; p < kPrograms; ++p) {
            const TSE3::Ins::Voice voice(static_cast<int>(p / kProgramsPerBank),
                                         static_cast<int>(p % kProgramsPerBank));
            const bool drum = image.programMode[p] == kDrumMode;
            EXPECT_EQ(instrument->isDrum(voice), drum) << "program " << p;
            drumPrograms += drum ? 1 : 0;
            if (!drum || image.programKit[p] > 3) continue;
            const TSE3::Ins::NoteData* notes = instrument->keyForVoice(voice);
            ASSERT_NE(notes, nullptr) << "program " << p;
            const KeyMap keys = buildKeyMap(image.kit[image.programKit[p]]);
            for (std::size_t key = 0; key < kKeys; ++key)
                EXPECT_EQ(notes->name(key), keys[key].value_or("")) << "program " << p << " key " << key;
        }
        // The drum programs of the bank and the ROM drum bank as a whole.
        EXPECT_EQ(instrument->numDrums(), drumPrograms + 1);
    }
}

}  // namespace
}  // namespace tavrin
