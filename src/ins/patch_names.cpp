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

std::string writtenName(const ProgramName& name) {
    std::string text(name.begin(), name.end());
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = ' ';
    }
    return text;
}

void writePatchNameSections(InsWriter& out, const BankImage& image, std::string_view baseName,
                            InsProgress& progress) {
    for (const char bank : {'A', 'B'}) {
        out.line(heading(patchSectionName(baseName, bank)));
        const std::size_t first = bank == 'A' ? 0 : kProgramsPerBank;
        for (unsigned n = 0; n < kProgramsPerBank; ++n) {
            out.line({numberText(n), "=", modeMarker(image.programMode[first + n]),
                      std::string_view(&bank, 1), twoDigitText(n), " ",
                      writtenName(image.programName[first + n])});
        }
        // The note name part opens with an empty line of its own.
        if (bank == 'A') out.emptyLine();
        if (!out.status().ok()) return;
        progress.bankWritten();
    }
}

}  // namespace tavrin
