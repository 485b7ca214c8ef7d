#include "ins/romdefs.h"

#include <string_view>

#include "credits.h"
#include "ins/instrument_definition.h"
#include "ins/memory_sink.h"
#include "ins/number_text.h"
#include "ins/section_names.h"
#include "names/controller_names.h"
#include "names/gm_sounds.h"
#include "names/kit_names.h"
#include "names/rom_sets.h"

namespace tavrin {
namespace {

// The comment block in the style of the converted files' header, with their
// credit, contact and archive lines.
void writeHeader(InsWriter& out) {
    const std::string separator = separatorLine(75);
    out.line(credits::kHeaderCredit);
    out.line(credits::kHeaderContact);
    out.line("; ROMDEFS.INS: the Korg X3's own banks, GM drum kits and controllers");
    out.line(separator);
    out.line(credits::kHeaderArchive);
    out.line(separator);
    out.line(";     Note: load this file once, before the .ins files of your banks.");
    out.line("; (One copy serves every bank: the files Tavrin makes all refer to it.)");
    out.line(separator);
    out.line("; Banks C and D (cards) show their program labels only: no bank file holds");
    out.line("; a card's programs. The card kits C1 to D2 are named after each bank, so");
    out.line("; no shared file can name them. GM kits: the General MIDI Level 1 key map.");
    out.line(separator);
    out.emptyLine();
}

// The lines that open each part of the file after the first.
void writePartHeading(InsWriter& out, std::string_view partName) {
    out.emptyLine();
    out.line(separatorLine(70));
    out.emptyLine();
    out.line(partName);
    out.emptyLine();
    out.emptyLine();
}

void writeEntry(InsWriter& out, unsigned number, std::string_view name) {
    out.line(numberText(number), "=", name);
}

void writeCardBank(InsWriter& out, const RomBank& bank, char letter) {
    out.line(heading(std::string(bank.setName)));
    for (unsigned n = 0; n < kProgramsPerBank; ++n)
        writeEntry(out, n, std::string(1, letter).append(twoDigitText(n)));
}

void writePatchNames(InsWriter& out) {
    out.line(".Patch Names");
    out.emptyLine();
    out.emptyLine();

    writeCardBank(out, kCardBankC, 'C');
    out.emptyLine();
    writeCardBank(out, kCardBankD, 'D');
    out.emptyLine();

    out.line(heading(std::string(kGmBank.setName)));
    for (unsigned p = 0; p < kGmPrograms; ++p) writeEntry(out, p, kGmProgramNames[p]);
    out.emptyLine();

    out.line(heading(std::string(kRomDrumBank.setName)));
    for (const RomKit& kit : kRomKits) writeEntry(out, kit.program, kit.setName);
    out.emptyLine();

    // Every other bank: the programs by number.
    out.line(heading(std::string(kOtherBanks.setName)));
    for (unsigned p = 0; p < kGmPrograms; ++p) writeEntry(out, p, numberText(p));
}

void writeNoteNames(InsWriter& out) {
    writePartHeading(out, ".Note Names");
    bool first = true;
    for (const RomKit& kit : kRomKits) {
        if (!first) out.emptyLine();
        first = false;
        out.line(heading(kitNoteSetName(kit.setName)));
        for (unsigned key = kFirstGmPercussionKey; key <= kLastGmPercussionKey; ++key)
            writeEntry(out, key, kGmPercussionNames[key - kFirstGmPercussionKey]);
    }
}

void writeControllerNames(InsWriter& out) {
    writePartHeading(out, ".Controller Names");
    out.line(heading(std::string(kControllerSetName)));
    for (const ControllerName& controller : controllerNames())
        writeEntry(out, controller.number, controller.name);
}

void writeInstrument(InsWriter& out) {
    writePartHeading(out, ".Instrument Definitions");
    out.line(heading(std::string(kWorkstationInstrumentName)));
    writeControlLine(out);
    writeRomBankLines(out);
    writeRomKitKeyLines(out);
    writeRomDrumLine(out);
}

}  // namespace

// The parts in the order of the converted files and of the sequencer's own
// files, the instrument last: a reader that takes a set's lines up to the
// next heading then finds one after every set, never the end of the file.
void writeRomDefinitions(InsWriter& out) {
    writeHeader(out);
    writePatchNames(out);
    writeNoteNames(out);
    writeControllerNames(out);
    writeInstrument(out);
}

std::string romDefinitionsBytes() {
    MemorySink sink;
    InsWriter out(sink);
    writeRomDefinitions(out);
    // Writing to memory cannot fail; running out of it throws.
    (void)out.flush();
    return sink.take();
}

}  // namespace tavrin
