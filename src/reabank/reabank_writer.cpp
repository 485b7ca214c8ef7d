#include "reabank/reabank_writer.h"

#include "names/name_text.h"
#include "sequencer/sequencer_names.h"

namespace tavrin {

std::string reabankFile(const BankImage& image, std::string_view stem, std::string_view author) {
    const SequencerNames names = sequencerNames(image);
    // Lines that begin with "//" are comments.
    std::string text = "// Korg X3 bank " + fileNameText(stem) + ", for ReaControlMIDI; made by " +
                       std::string(author) + "\n";
    text += "// In banks A and B, * marks a double mode program, @ a drum mode program\n";
    for (const SequencerBank& bank : names.banks) {
        text += "Bank " + std::to_string(bank.msb) + " " + std::to_string(bank.lsb) + " " +
                bank.name + "\n";
        for (const SequencerProgram& program : bank.programs)
            text += std::to_string(program.programChange) + " " + program.entry + "\n";
    }
    return text;
}

std::string noteNameMap(const BankImage& image, std::size_t k) {
    std::string text = "# MIDI note/CC name map\n";
    for (const NoteName& note : bankKitNotes(image, k).notes)
        text += std::to_string(note.key) + " " + note.name + "\n";
    return text;
}

}  // namespace tavrin
