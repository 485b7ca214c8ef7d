#include "rosegarden/device_file.h"

#include <vector>

#include "names/name_text.h"
#include "sequencer/sequencer_names.h"

namespace tavrin {
namespace {

bool playsKit(const SequencerProgram& program) {
    return program.mark == ProgramMark::Drum || !program.noteList.empty();
}

// A bank is a percussion bank when every program in it is a drum kit, as
// Rosegarden offers only those banks to a track it plays as percussion.
bool percussionBank(const SequencerBank& bank) {
    for (const SequencerProgram& program : bank.programs) {
        if (!playsKit(program)) return false;
    }
    return !bank.programs.empty();
}

void appendLine(std::string& out, int depth, std::string_view text) {
    out.append(static_cast<std::size_t>(depth) * 4, ' ');
    out += text;
    out += '\n';
}

// The file around the device, and the device's own opening lines. The
// format version is the one Rosegarden 22.12 writes, which it and later
// versions read without a warning.
std::string deviceOpening(std::string_view deviceName, std::string_view author) {
    std::string out;
    appendLine(out, 0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
    appendLine(out, 0, "<!DOCTYPE rosegarden-data>");
    appendLine(out, 0, R"(<rosegarden-data version="22.12.1" format-version-major="1" )"
                       R"(format-version-minor="6" format-version-point="9">)");
    appendLine(out, 0, R"(<studio thrufilter="0" recordfilter="0">)");
    appendLine(out, 1, "<device" + xmlAttribute("id", 0u) + xmlAttribute("name", deviceName) +
                           xmlAttribute("direction", "play") + xmlAttribute("variation", "") +
                           xmlAttribute("type", "midi") + ">");
    appendLine(out, 2, "<librarian" + xmlAttribute("name", author) + xmlAttribute("email", "") + "/>");
    return out;
}

void appendClosing(std::string& out) {
    appendLine(out, 1, "</device>");
    appendLine(out, 0, "</studio>");
    appendLine(out, 0, "</rosegarden-data>");
}

void appendBanks(std::string& out, const std::vector<SequencerBank>& banks) {
    for (const SequencerBank& bank : banks) {
        appendLine(out, 2, "<bank" + xmlAttribute("name", bank.name) +
                               xmlAttribute("percussion", percussionBank(bank) ? "true" : "false") +
                               xmlAttribute("msb", bank.msb) + xmlAttribute("lsb", bank.lsb) + ">");
        for (const SequencerProgram& program : bank.programs) {
            std::string line = "<program" + xmlAttribute("id", program.programChange) +
                               xmlAttribute("name", program.name);
            if (!program.noteList.empty()) line += xmlAttribute("keymapping", program.noteList);
            appendLine(out, 3, line + "/>");
        }
        appendLine(out, 2, "</bank>");
    }
}

}  // namespace

std::string rosegardenDevice(const BankImage& image, std::string_view stem,
                             std::string_view author, const BankParts& parts) {
    const SequencerNames names = sequencerNames(image, parts);
    std::string out = deviceOpening("X3 " + fileNameText(stem), author);
    appendBanks(out, names.banks);
    for (const NoteNameList& list : names.noteLists) {
        appendLine(out, 2, "<keymapping" + xmlAttribute("name", list.name) + ">");
        for (const NoteName& note : list.notes)
            appendLine(out, 3, "<key" + xmlAttribute("number", note.key) + xmlAttribute("name", note.name) + "/>");
        appendLine(out, 2, "</keymapping>");
    }
    appendClosing(out);
    return out;
}

std::string rosegardenCombinationDevice(const BankImage& image, std::string_view stem,
                                        std::string_view author) {
    const SequencerNames names = sequencerNames(image);
    std::string out = deviceOpening("X3 " + fileNameText(stem) + " Combi", author);
    appendBanks(out, names.combinationBanks);
    appendClosing(out);
    return out;
}

}  // namespace tavrin
