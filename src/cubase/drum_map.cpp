#include "cubase/drum_map.h"

#include "names/kit_names.h"
#include "names/name_text.h"
#include "sequencer/line_document.h"

namespace tavrin {
namespace {

// The map as Cubase writes it: an XML declaration, then one element to a
// line, indented three blanks a level.
class Document : public LineDocument {
public:
    Document() : LineDocument(3) {}
};

// Cubase's typed values: <int name="INote" value="36"/>.
std::string value(std::string_view type, std::string_view name, std::string_view text) {
    std::string element = "<";
    element.append(type).append(" name=\"").append(name).append("\" value=\"");
    element.append(xmlEscaped(text)).append("\"/>");
    return element;
}

std::string value(std::string_view type, std::string_view name, unsigned number) {
    return value(type, name, std::to_string(number));
}

// A name, which Cubase marks as text of any character.
std::string wideString(std::string_view name, std::string_view text) {
    std::string element = value("string", name, text);
    element.insert(element.size() - 2, " wide=\"true\"");
    return element;
}

void writeKey(Document& out, unsigned key, std::string_view name) {
    out.line(2, "<item>");
    out.line(3, value("int", "INote", key));
    out.line(3, value("int", "ONote", key));
    // Channel 10, as Cubase's own GM map has it; a track whose channel is
    // not "Any" plays every key on its own channel.
    out.line(3, value("int", "Channel", 9u));
    out.line(3, value("float", "Length", 200u));
    out.line(3, value("int", "Mute", 0u));
    out.line(3, value("int", "DisplayNote", key));
    out.line(3, value("int", "HeadSymbol", 0u));
    out.line(3, value("int", "Voice", 0u));
    out.line(3, value("int", "PortIndex", 0u));
    out.line(3, wideString("Name", name));
    out.line(3, value("int", "QuantizeIndex", 0u));
    out.line(2, "</item>");
}

}  // namespace

std::string drumMap(const NoteNameList& kit, std::string_view stem) {
    Document out;
    out.line(0, R"(<?xml version="1.0" encoding="utf-8"?>)");
    out.line(0, "<DrumMap>");
    out.line(1, wideString("Name", "X3 " + fileNameText(stem) + " " + kit.name));
    // The one quantize setting every key refers to, as Cubase sets it.
    out.line(1, R"(<list name="Quantize" type="list">)");
    out.line(2, "<item>");
    out.line(3, value("int", "Grid", 4u));
    out.line(3, value("int", "Type", 0u));
    out.line(3, value("float", "Swing", 0u));
    out.line(3, value("int", "Unquantized", 0u));
    out.line(3, value("int", "Legato", 50u));
    out.line(2, "</item>");
    out.line(1, "</list>");

    out.line(1, R"(<list name="Map" type="list">)");
    auto note = kit.notes.begin();
    for (unsigned key = 0; key < kKeys; ++key) {
        std::string_view name;
        if (note != kit.notes.end() && note->key == key) name = (note++)->name;
        writeKey(out, key, name);
    }
    out.line(1, "</list>");
    out.line(1, R"(<list name="Order" type="int">)");
    for (unsigned key = 0; key < kKeys; ++key)
        out.line(2, "<item value=\"" + std::to_string(key) + "\"/>");
    out.line(1, "</list>");
    out.line(1, R"(<list name="OutputDevices" type="list">)");
    out.line(2, "<item>");
    out.line(3, value("string", "DeviceName", "Default Device"));
    out.line(3, value("string", "PortName", "Default Port"));
    out.line(2, "</item>");
    out.line(1, "</list>");
    out.line(0, "</DrumMap>");
    return out.take();
}

std::vector<DrumMapFile> drumMapFiles(const std::vector<NoteNameList>& kits, std::string_view stem) {
    return kitFiles(kits, stem, ".drm", drumMap);
}

}  // namespace tavrin
