#include "ins/instrument_definition.h"

#include <array>
#include <string>

#include "ins/number_text.h"
#include "ins/section_names.h"
#include "names/kit_names.h"
#include "names/rom_sets.h"

namespace tavrin {
namespace {

// A drum program's address, "1,42": bank 0 or 1, then its number within
// the bank.
struct ProgramAddress {
    explicit ProgramAddress(std::size_t program)
        : bank(program < kProgramsPerBank ? "0," : "1,"),
          number(numberText(static_cast<unsigned>(program % kProgramsPerBank))) {}

    std::string_view bank;
    NumberText number;
};

}  // namespace

void writeControlLine(InsWriter& out) { out.line("Control=", kControllerSetName); }

void writeRomBankLines(InsWriter& out) {
    for (const RomBank& bank : kRomBanks)
        out.line("Patch[", bank.number, "]=", bank.setName);
}

void writeRomKitKeyLines(InsWriter& out) {
    for (const RomKit& kit : kRomKits) {
        out.line("Key[", kRomDrumBank.number, ",", numberText(kit.program), "]=",
                 kitNoteSetName(kit.setName));
    }
}

void writeRomDrumLine(InsWriter& out) {
    out.line("Drum[", kRomDrumBank.number, ",*]=1");
}

void writeInstrumentSectionStart(InsWriter& out, std::string_view instrument) {
    out.line(separatorLine(70));
    out.emptyLine();
    out.line(".Instrument Definitions");
    out.emptyLine();
    out.emptyLine();
    out.line("[", instrument, "]");
    writeControlLine(out);
}

void writeInstrumentDefinition(InsWriter& out, const BankImage& image, std::string_view baseName) {
    out.emptyLine();
    writeInstrumentSectionStart(out, instrumentName(baseName));
    out.line("Patch[0]=", patchSectionName(baseName, 'A'));
    out.line("Patch[1]=", patchSectionName(baseName, 'B'));
    writeRomBankLines(out);

    // Each kit byte's note name set, named once for the file rather than
    // once for every drum program that plays it.
    std::array<std::string, kNamedKitBytes> keySets;
    for (std::size_t b = 0; b < keySets.size(); ++b)
        keySets[b] = kitNoteSetName(*kitSetName(static_cast<std::uint8_t>(b), baseName));

    // A drum program whose kit byte names no kit gets no key map, rather
    // than the key map of some other program.
    for (std::size_t p = 0; p < kPrograms; ++p) {
        const std::uint8_t kit = image.programKit[p];
        if (image.programMode[p] == kDrumMode && kit < keySets.size()) {
            const ProgramAddress address(p);
            out.line("Key[", address.bank, address.number, "]=", keySets[kit]);
        }
    }
    writeRomKitKeyLines(out);
    for (std::size_t p = 0; p < kPrograms; ++p) {
        if (image.programMode[p] != kDrumMode) continue;
        const ProgramAddress address(p);
        out.line("Drum[", address.bank, address.number, "]=1");
    }
    writeRomDrumLine(out);
}

}  // namespace tavrin
