#include "ins/ins_file.h"

#include "ins/header_block.h"
#include "ins/instrument_definition.h"
#include "ins/memory_sink.h"
#include "ins/note_names.h"
#include "ins/patch_names.h"

namespace tavrin {

void writeInsFile(InsWriter& out, const BankImage& image, std::string_view baseName,
                  std::string_view dateText, InsProgress& progress) {
    progress.partStarted(InsPart::Header);
    writeHeaderBlock(out, baseName, dateText);
    if (!out.status().ok()) return;

    progress.partStarted(InsPart::PatchNames);
    writePatchNameSections(out, image, baseName, progress);
    if (!out.status().ok()) return;

    progress.partStarted(InsPart::NoteNames);
    writeNoteNameSections(out, image, baseName, progress);
    if (!out.status().ok()) return;

    progress.partStarted(InsPart::Instrument);
    writeInstrumentDefinition(out, image, baseName);
}

std::string insFileBytes(const BankImage& image, std::string_view baseName,
                         std::string_view dateText) {
    MemorySink sink;
    InsWriter out(sink);
    InsProgress quiet;
    writeInsFile(out, image, baseName, dateText, quiet);
    // Writing to memory cannot fail; running out of it throws.
    (void)out.flush();
    return sink.take();
}

}  // namespace tavrin
