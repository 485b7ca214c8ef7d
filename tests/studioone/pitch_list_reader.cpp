#include "studioone/pitch_list_reader.h"

#include <charconv>
#include <regex>
#include <set>

#include "support/utf8_check.h"
#include "midnam/xml_tree.h"

namespace tavrin::testing {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::optional<unsigned> midiValue(const std::string& text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 127)
        return std::nullopt;
    return value;
}

}  // namespace

PitchListRead readPitchList(const std::string& bytes) {
    PitchListRead list;
    auto fault = [&](const std::string& what) { list.problems.push_back(what); };

    std::string text = bytes;
    if (text.starts_with(kByteOrderMark)) {
        list.byteOrderMark = true;
        text.erase(0, kByteOrderMark.size());
    }
    if (!text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"))
        fault("not Studio One's XML declaration");
    if (!isUtf8(text)) fault("not UTF-8, which the declaration names");
    const XmlParse parse = parseXml(text);
    if (!parse.error.empty()) {
        fault("not XML: " + parse.error);
        return list;
    }
    if (!parse.document.doctypeRoot.empty()) fault("a DOCTYPE");
    const XmlElement& root = *parse.document.root;
    if (root.name != "Music.PitchNameList") fault("the root is not <Music.PitchNameList>");
    for (const auto& [name, value] : root.attributes) {
        if (name == "title") {
            list.title = value;
        } else {
            fault("an attribute " + name + " of the list");
        }
    }
    if (root.text.find_first_not_of(" \t\r\n") != std::string::npos) fault("text in the list");

    // The attributes Studio One writes on a pitch name; pitch and name it
    // always writes.
    const std::set<std::string> optional = {"color", "scorePitch", "notehead", "technique",
                                            "flags"};
    const std::regex argb("[0-9A-F]{8}");
    for (const auto& child : root.children) {
        const XmlElement& e = *child;
        if (e.name != "Music.PitchName") {
            fault("a <" + e.name + "> in the list");
            continue;
        }
        if (!e.children.empty() || !e.text.empty()) fault("content in a pitch name");
        std::set<std::string> seen;
        for (const auto& [name, value] : e.attributes) {
            if (!seen.insert(name).second) fault("attribute " + name + " twice");
            if (name != "pitch" && name != "name" && !optional.contains(name))
                fault("an attribute " + name + " of a pitch name");
            if (name == "color" && !std::regex_match(value, argb)) fault("a colour " + value);
            if (name == "scorePitch" && !midiValue(value)) fault("a score pitch " + value);
        }
        const std::string* pitch = e.attribute("pitch");
        const std::string* name = e.attribute("name");
        if (pitch == nullptr || name == nullptr) {
            fault("a pitch name without its pitch or name");
            continue;
        }
        const std::optional<unsigned> key = midiValue(*pitch);
        if (!key) {
            fault("a pitch that is no MIDI note: " + *pitch);
            continue;
        }
        if (list.names.contains(*key)) fault("pitch " + *pitch + " named twice");
        list.names[*key] = *name;
        list.pitches.push_back(*key);
    }
    return list;
}

}  // namespace tavrin::testing
