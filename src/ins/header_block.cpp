#include "ins/header_block.h"

#include <string>

#include "credits.h"
#include "ins/section_names.h"

namespace tavrin {

void writeHeaderOpening(InsWriter& out, std::string_view baseName, std::string_view dateText,
                        std::string_view fileKind) {
    const std::string separator = separatorLine(75);
    out.line(credits::kHeaderCredit);
    out.line(credits::kHeaderContact);
    out.line("; File Created on ", dateText, " For Korg X3 PCG file ", baseName, fileKind);
    out.line(separator);
    out.line(credits::kHeaderArchive);
    out.line(separator);
    out.line(";     Note: ROMDEFS.INS must be loaded first for all features to appear.");
    out.line("; (You only need to load it once. - no need to re-install for each new bank.)");
    out.line(separator);
}

void writeHeaderBlock(InsWriter& out, std::string_view baseName, std::string_view dateText) {
    const std::string separator = separatorLine(75);
    writeHeaderOpening(out, baseName, dateText);
    // The legend's second column starts in column 32 on every line.
    out.line("; Front of patch names        Back of Patch Names (combinations possible)");
    out.line(";  * = 'Double Mode' Program   J--- Modulation Source Joystick");
    out.line(";  @ = 'Drum Mode' Program     -S-- Modulation Source Value Slider");
    out.line(";                              --A- Modulation Source After Touch");
    out.line("; LEGEND:                      ---V Modulation Source VDA EG.");
    out.line(separator);
    out.emptyLine();
    out.line(".Patch Names");
    out.emptyLine();
    out.emptyLine();
}

}  // namespace tavrin
