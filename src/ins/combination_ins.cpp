#include "ins/combination_ins.h"

#include "ins/header_block.h"
#include "ins/instrument_definition.h"
#include "ins/ins_writer.h"
#include "ins/memory_sink.h"
#include "ins/number_text.h"
#include "ins/patch_names.h"
#include "ins/section_names.h"

namespace tavrin {

std::string combinationSectionName(std::string_view baseName, char bankLetter) {
    return "Korg X3 " + std::string(baseName) + " Combi " + bankLetter;
}

std::string combinationInstrumentName(std::string_view baseName) {
    return instrumentName(baseName) + " Combi";
}

std::string combinationInsBytes(const BankImage& image, std::string_view baseName,
                                std::string_view dateText) {
    MemorySink sink;
    InsWriter out(sink);
    writeHeaderOpening(out, baseName, dateText, ", Combinations");
    out.line(";     For the X3 in Combination mode: choose COMBI on the X3, or send it");
    out.line(";     F0 42 3n 35 4E 00 00 F7 (n = its global MIDI channel - 1).");
    out.line(separatorLine(75));
    out.emptyLine();
    out.line(".Patch Names");
    out.emptyLine();
    out.emptyLine();
    for (const char bank : {'A', 'B'}) {
        out.line(heading(combinationSectionName(baseName, bank)));
        const std::size_t first = bank == 'A' ? 0 : kProgramsPerBank;
        for (unsigned n = 0; n < kProgramsPerBank; ++n) {
            out.line(numberText(n), "=", std::string_view(&bank, 1), twoDigitText(n), " ",
                     writtenName(image.combinationName[first + n]));
        }
        out.emptyLine();
    }
    writeInstrumentSectionStart(out, combinationInstrumentName(baseName));
    out.line("Patch[0]=", combinationSectionName(baseName, 'A'));
    out.line("Patch[1]=", combinationSectionName(baseName, 'B'));
    // Writing to memory cannot fail; running out of it throws.
    (void)out.flush();
    return sink.take();
}

}  // namespace tavrin
