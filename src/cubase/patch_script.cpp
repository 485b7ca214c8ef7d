#include "cubase/patch_script.h"

#include "cubase/script_text.h"
#include "names/name_text.h"
#include "sequencer/sequencer_names.h"

namespace tavrin {
namespace {

// The commands, one to a line. Cubase's own scripts are Windows text.
class Script {
public:
    void command(std::string_view name) { text_.append(name).append("\r\n"); }
    // A command whose text runs to the end of its line.
    void command(std::string_view name, std::string_view utf8) {
        text_.append(name).append(scriptText(utf8)).append("\r\n");
    }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// The names of a drum program's keys, one line each after its own: "[k 36]Kick".
void writeKeys(Script& out, const SequencerProgram& program, const std::vector<NoteNameList>& lists) {
    if (program.noteList.empty()) return;
    for (const NoteNameList& list : lists) {
        if (list.name != program.noteList) continue;
        for (const NoteName& note : list.notes) out.command("[k " + std::to_string(note.key) + "]", note.name);
        return;
    }
}

// A group of the root level, which the program menu opens as a submenu,
// and its programs one level below it: "[p2, program change, MSB, LSB]".
void writeBank(Script& out, const SequencerBank& bank, const std::vector<NoteNameList>& lists) {
    out.command("[g1]", bank.name);
    const std::string select =
        ", " + std::to_string(bank.msb) + ", " + std::to_string(bank.lsb) + "]";
    for (const SequencerProgram& program : bank.programs) {
        out.command("[p2, " + std::to_string(program.programChange) + select, program.entry);
        writeKeys(out, program, lists);
    }
}

}  // namespace

std::string patchScriptFileName(std::string_view stem) {
    return std::string(stem) + std::string(kPatchScriptEnding);
}

std::string patchNameScript(const BankImage& image, std::string_view stem,
                            std::string_view version, const BankParts& parts) {
    const SequencerNames names = sequencerNames(image, parts);
    const std::string device = "X3 " + fileNameText(stem);

    Script out;
    // The two commands that must come first, in this order.
    out.command("[cubase parse file]");
    out.command("[parser version 0001]");
    out.command("[comment]", "Korg X3 bank " + fileNameText(stem) + ", made by Tavrin " +
                                 std::string(version));
    out.command("[comment]", "In banks A and B, * marks a double mode program, @ a drum mode "
                             "program; each drum program is followed by the names of its kit's keys");
    if (!names.combinationBanks.empty()) {
        out.command("[comment]", "The mode " + device + " Combinations selects combinations, on a "
                                 "channel of an X3 in Combination mode");
    }
    out.command("[creators first name]", "Tavrin");
    out.command("[creators last name]", "developers");
    out.command("[device manufacturer]", "Korg");
    out.command("[device name]", device);
    out.command("[script name]", "Korg " + device);
    out.command("[script version]", version);
    // The X3 takes control change 0 and then 32, as the MIDI Name Document
    // of the bank sends them.
    out.command("[bank: do send msb first]");

    out.command("[define patchnames]");
    out.command("[mode]", device);
    for (const SequencerBank& bank : names.banks) writeBank(out, bank, names.noteLists);
    // A script's program sends bank select and program change alone, and
    // the mode change message that enters Combination mode is a system
    // exclusive message: the combinations are a mode of their own, which
    // the player gives a channel of an X3 already in that mode, so that no
    // combination's program change shows a program's name.
    if (!names.combinationBanks.empty()) {
        out.command("[mode]", device + " Combinations");
        for (const SequencerBank& bank : names.combinationBanks) writeBank(out, bank, {});
    }
    out.command("[end]");
    return out.take();
}

}  // namespace tavrin
