#include "ins/instrument_definition.h"

#include <string>

#include "ins/number_text.h"
#include "ins/section_names.h"
#include "names/kit_names.h"
#include "names/rom_sets.h"

namespace tavrin {
namespace {

// A drum program's address: bank 0 or 1, then its number within the bank.
std::string programAddress(std::size_t program) {
    return numberText(program < kProgramsPerBank ? 0 : 1) + "," +
           numberText(static_cast<unsigned>(program % kProgramsPerBank));
}

}  // namespace

void writeControlLine(InsWriter& out) { out.line("Control=" + std::string(kControllerSetName)); }

void writeRomBankLines(InsWriter& out) {
    for (const RomBank& bank : kRomBanks)
        out.line("Patch[" + std::string(bank.number) + "]=" + std::string(bank.setName));
}

void writeRomKitKeyLines(InsWriter& out) {
    for (const RomKit& kit : kRomKits) {
        out.line("Key[" + std::string(kRomDrumBank.number) + "," + numberText(kit.program) +
                 "]=" + kitNoteSetName(kit.setName));
    }
}

void writeRomDrumLine(InsWriter& out) {
    out.line("Drum[" + std::string(kRomDrumBank.number) + ",*]=1");
}

void writeInstrumentDefinition(InsWriter& out, const BankImage& image, std::string_view baseName) {
    out.emptyLine();
    out.line(separatorLine(70));
    out.emptyLine();
    out.line(".Instrument Definitions");
    out.emptyLine();
    out.emptyLine();
    out.line(heading(instrumentName(baseName)));
    writeControlLine(out);
    out.line("Patch[0]=" + patchSectionName(baseName, 'A'));
    out.line("Patch[1]=" + patchSectionName(baseName, 'B'));
    writeRomBankLines(out);

    // A drum program whose kit byte names no kit gets no key map, rather
    // than the key map of some other program.
    for (std::size_t p = 0; p < kPrograms; ++p) {
        if (image.programMode[p] != kDrumMode) continue;
        if (const std::optional<std::string> kit = kitSetName(image.programKit[p], baseName))
            out.line("Key[" + programAddress(p) + "]=" + kitNoteSetName(*kit));
    }
    writeRomKitKeyLines(out);
    for (std::size_t p = 0; p < kPrograms; ++p) {
        if (image.programMode[p] == kDrumMode) out.line("Drum[" + programAddress(p) + "]=1");
    }
    writeRomDrumLine(out);
}

}  // namespace tavrin
