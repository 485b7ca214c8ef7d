#include "ins/patch_names.h"

#include "ins/number_text.h"
#include "ins/section_names.h"

namespace tavrin {

std::string_view modeMarker(std::uint8_t mode) {
    switch (mode) {
    case kPlainMode: return "   ";
    case kDoubleMode: return " * ";
    case kDrumMode: return " @ ";
    default: return "\xfe\xfe\xfe";
    }
}

WrittenName writtenName(const ProgramName& name) {
    WrittenName text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::uint8_t byte = name[i];
        text.bytes[i] = byte < 32 || byte == 127 ? ' ' : static_cast<char>(byte);
    }
    return text;
}

void writePatchNameSections(InsWriter& out, const BankImage& image, std::string_view baseName,
                            InsProgress& progress) {
    for (const char bank : {'A', 'B'}) {
        out.line(heading(patchSectionName(baseName, bank)));
        const std::size_t first = bank == 'A' ? 0 : kProgramsPerBank;
        for (unsigned n = 0; n < kProgramsPerBank; ++n) {
            out.line(numberText(n), "=", modeMarker(image.programMode[first + n]),
                     std::string_view(&bank, 1), twoDigitText(n), " ",
                     writtenName(image.programName[first + n]));
        }
        // The note name part opens with an empty line of its own.
        if (bank == 'A') out.emptyLine();
        if (!out.status().ok()) return;
        progress.bankWritten();
    }
}

}  // namespace tavrin
