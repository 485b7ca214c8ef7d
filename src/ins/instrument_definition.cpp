#include "ins/instrument_definition.h"

#include <string>

#include "names/kit_names.h"
#include "ins/number_text.h"
#include "ins/section_names.h"

namespace tavrin {
namespace {

// A drum program's address: bank 0 or 1, then its number within the bank.
std::string programAddress(std::size_t program) {
    return numberText(program < kProgramsPerBank ? 0 : 1) + "," +
           numberText(static_cast<unsigned>(program % kProgramsPerBank));
}

}  // namespace

void writeInstrumentDefinition(InsWriter& out, const BankImage& image, std::string_view baseName) {
    out.emptyLine();
    out.line(separatorLine(70));
    out.emptyLine();
    out.line(".Instrument Definitions");
    out.emptyLine();
    out.emptyLine();
    out.line(heading(instrumentName(baseName)));
    out.line("Control=Korg X3");
    out.line("Patch[0]=" + patchSectionName(baseName, 'A'));
    out.line("Patch[1]=" + patchSectionName(baseName, 'B'));
    out.line("Patch[2]=Korg X3 Bank C (CART)");
    out.line("Patch[3]=Korg X3 Bank D (CART)");
    out.line("Patch[7168]=Korg X3 Bank GM");
    out.line("Patch[7936]=Korg X3 Rom Drums");
    out.line("Patch[*]=Korg X3");

    // A drum program whose kit byte names no kit gets no key map, rather
    // than the key map of some other program.
    for (std::size_t p = 0; p < kPrograms; ++p) {
        if (image.programMode[p] != kDrumMode) continue;
        if (const std::optional<std::string> kit = kitSetName(image.programKit[p], baseName))
            out.line("Key[" + programAddress(p) + "]=Korg X3 " + *kit);
    }
    for (const RomKit& kit : kRomKits)
        out.line("Key[7936," + numberText(kit.program) + "]=Korg X3 " + std::string(kit.setName));
    for (std::size_t p = 0; p < kPrograms; ++p) {
        if (image.programMode[p] == kDrumMode) out.line("Drum[" + programAddress(p) + "]=1");
    }
    out.line("Drum[7936,*]=1");
}

}  // namespace tavrin
