#include "midnam/midnam_writer.h"

#include "names/controller_names.h"
#include "names/hex_text.h"
#include "names/name_text.h"
#include "sequencer/line_document.h"
#include "sequencer/sequencer_names.h"

namespace tavrin {
namespace {

constexpr unsigned kChannels = 16;
constexpr std::string_view kControllerList = "Controllers";

// The document as lines, each indented by two blanks per level.
class Document : public LineDocument {
public:
    Document() : LineDocument(2) {}
};

// The mode change message, as the hexadecimal bytes of a SysEx element.
// The byte 3n is written as the workstation's device id, its global MIDI
// channel 1 to 16 as the player sets it: 3n is 0x30 + channel - 1, which
// is channel + 47.
std::string modeChangeSysEx(std::uint8_t mode) {
    const ModeChangeMessage message = modeChangeMessage(0, mode);
    std::string text = "<SysEx>";
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (i > 0) text += ' ';
        if (i == kModeChangeChannelByte) {
            text += R"(<SysExDeviceID Multiplier="1" Offset="47"/>)";
        } else {
            text += hexDigits(message[i]);
        }
    }
    return text + "</SysEx>";
}

// A mode of the workstation: the message that enters it, and the channel
// name set that names its sounds on every channel.
void writeDeviceMode(Document& out, std::string_view modeName, std::uint8_t mode,
                     const std::string& setName) {
    out.line(2, "<CustomDeviceMode" + xmlAttribute("Name", modeName) + ">");
    out.line(3, "<DeviceModeEnable>");
    out.line(4, "<MIDICommands>");
    out.line(5, modeChangeSysEx(mode));
    out.line(4, "</MIDICommands>");
    out.line(3, "</DeviceModeEnable>");
    out.line(3, "<ChannelNameSetAssignments>");
    for (unsigned channel = 1; channel <= kChannels; ++channel)
        out.line(4, "<ChannelNameSetAssign" + xmlAttribute("Channel", channel) +
                        xmlAttribute("NameSet", setName) + "/>");
    out.line(3, "</ChannelNameSetAssignments>");
    out.line(2, "</CustomDeviceMode>");
}

void writeChannelNameSet(Document& out, const std::vector<SequencerBank>& banks,
                         const std::string& setName) {
    out.line(2, "<ChannelNameSet" + xmlAttribute("Name", setName) + ">");
    out.line(3, "<AvailableForChannels>");
    for (unsigned channel = 1; channel <= kChannels; ++channel)
        out.line(4, "<AvailableChannel" + xmlAttribute("Channel", channel) +
                        xmlAttribute("Available", "true") + "/>");
    out.line(3, "</AvailableForChannels>");
    out.line(3, "<UsesControlNameList" + xmlAttribute("Name", kControllerList) + "/>");
    for (const SequencerBank& bank : banks) {
        out.line(3, "<PatchBank" + xmlAttribute("Name", bank.name) +
                        xmlAttribute("ROM", bank.rom ? "true" : "false") + ">");
        out.line(4, "<MIDICommands>");
        out.line(5, "<ControlChange" + xmlAttribute("Control", 0u) + xmlAttribute("Value", bank.msb) + "/>");
        out.line(5, "<ControlChange" + xmlAttribute("Control", 32u) + xmlAttribute("Value", bank.lsb) + "/>");
        out.line(4, "</MIDICommands>");
        out.line(4, "<PatchNameList" + xmlAttribute("Name", bank.name) + ">");
        for (const SequencerProgram& program : bank.programs) {
            const std::string patch = "<Patch" + xmlAttribute("Number", program.number) +
                                      xmlAttribute("Name", program.name) +
                                      xmlAttribute("ProgramChange", program.programChange);
            if (program.noteList.empty()) {
                out.line(5, patch + "/>");
            } else {
                out.line(5, patch + ">");
                out.line(6, "<UsesNoteNameList" + xmlAttribute("Name", program.noteList) + "/>");
                out.line(5, "</Patch>");
            }
        }
        out.line(4, "</PatchNameList>");
        out.line(3, "</PatchBank>");
    }
    out.line(2, "</ChannelNameSet>");
}

}  // namespace

std::string midnamDocument(const BankImage& image, std::string_view stem,
                           std::string_view author, const BankParts& parts) {
    const SequencerNames names = sequencerNames(image, parts);
    const std::string stemText = fileNameText(stem);
    const std::string setName = "Korg X3 " + stemText;
    const std::string combinationSetName = setName + " Combinations";

    Document out;
    out.line(0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
    out.line(0, R"(<!DOCTYPE MIDINameDocument PUBLIC "-//MIDI Manufacturers Association//DTD MIDINameDocument 1.0//EN" "http://www.midi.org/dtds/MIDINameDocument10.dtd">)");
    out.line(0, "<MIDINameDocument>");
    out.line(1, "<Author>" + xmlEscaped(author) + "</Author>");
    out.line(1, "<MasterDeviceNames>");
    out.line(2, "<Manufacturer>Korg</Manufacturer>");
    // One model, the bank's own: Ardour files a device under every model a
    // document names and keeps the first document for each, so a model
    // that several documents named would show any one of them.
    out.line(2, "<Model>" + xmlEscaped("X3 " + stemText) + "</Model>");
    // The first mode is the one a track starts in.
    const bool combinations = !names.combinationBanks.empty();
    writeDeviceMode(out, "Program", kProgramMode, setName);
    if (combinations) writeDeviceMode(out, "Combination", kCombinationMode, combinationSetName);
    writeChannelNameSet(out, names.banks, setName);
    if (combinations) writeChannelNameSet(out, names.combinationBanks, combinationSetName);

    for (const NoteNameList& list : names.noteLists) {
        out.line(2, "<NoteNameList" + xmlAttribute("Name", list.name) + ">");
        for (const NoteName& note : list.notes)
            out.line(3, "<Note" + xmlAttribute("Number", note.key) + xmlAttribute("Name", note.name) + "/>");
        out.line(2, "</NoteNameList>");
    }
    out.line(2, "<ControlNameList" + xmlAttribute("Name", kControllerList) + ">");
    for (const ControllerName& controller : controllerNames())
        out.line(3, "<Control" + xmlAttribute("Type", "7bit") + xmlAttribute("Number", controller.number) +
                        xmlAttribute("Name", controller.name) + "/>");
    out.line(2, "</ControlNameList>");
    out.line(1, "</MasterDeviceNames>");
    out.line(0, "</MIDINameDocument>");
    return out.take();
}

}  // namespace tavrin
