#include "rosegarden/device_file.h"

#include <vector>

#include "names/name_text.h"
#include "sequencer/sequencer_names.h"

namespace tavrin {
namespace {

// name="value", the value escaped.
std::string attribute(std::string_view name, std::string_view value) {
    std::string text = " ";
    text.append(name).append("=\"").append(xmlEscaped(value)).append("\"");
    return text;
}

std::string attribute(std::string_view name, unsigned value) {
    return attribute(name, std::to_string(value));
}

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
    appendLine(out, 1, "<device" + attribute("id", 0u) + attribute("name", deviceName) +
                           attribute("direction", "play") + attribute("variation", "") +
                           attribute("type", "midi") + ">");
    appendLine(out, 2, "<librarian" + attribute("name", author) + attribute("email", "") + "/>");
    return out;
}

void appendClosing(std::string& out) {
    appendLine(out, 1, "</device>");
    appendLine(out, 0, "</studio>");
    appendLine(out, 0, "</rosegarden-data>");
}

void appendBanks(std::string& out, const std::vector<SequencerBank>& banks) {
    for (const SequencerBank& bank : banks) {
        appendLine(out, 2, "<bank" + attribute("name", bank.name) +
                               attribute("percussion", percussionBank(bank) ? "true" : "false") +
                               attribute("msb", bank.msb) + attribute("lsb", bank.lsb) + ">");
        for (const SequencerProgram& program : bank.programs) {
            std::string line = "<program" + attribute("id", program.programChange) +
                               attribute("name", program.name);
            if (!program.noteList.empty()) line += attribute("keymapping", program.noteList);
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
        appendLine(out, 2, "<keymapping" + attribute("name", list.name) + ">");
        for (const NoteName& note : list.notes)
            appendLine(out, 3, "<key" + attribute("number", note.key) + attribute("name", note.name) + "/>");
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
