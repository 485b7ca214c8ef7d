#include "studioone/pitch_list.h"

#include "names/kit_names.h"
#include "names/name_text.h"

namespace tavrin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string pitchList(const NoteNameList& kit, std::string_view stem) {
    std::string text(kByteOrderMark);
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string title = "X3 " + fileNameText(stem) + " " + kit.name;
    text += "<Music.PitchNameList title=\"" + xmlEscaped(title) + "\">\n";
    // One element to a line, indented by a tab, as Studio One writes them.
    for (const NoteName& note : kit.notes) {
        text += "\t<Music.PitchName pitch=\"" + std::to_string(note.key) + "\" name=\"" +
                xmlEscaped(note.name) + "\"/>\n";
    }
    text += "</Music.PitchNameList>\n";
    return text;
}

std::vector<PitchListFile> pitchListFiles(const std::vector<NoteNameList>& kits,
                                          std::string_view stem) {
    return kitFiles(kits, stem, ".pitchlist", pitchList);
}

}  // namespace tavrin
