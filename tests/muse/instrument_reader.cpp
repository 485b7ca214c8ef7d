#include "muse/instrument_reader.h"

#include <charconv>
#include <optional>
#include <set>
#include <tuple>

#include "midnam/xml_tree.h"
#include "support/utf8_check.h"

namespace tavrin::testing {
namespace {

std::optional<unsigned> midiValue(const std::string* text) {
    if (text == nullptr) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (text->empty() || error != std::errc() || end != text->data() + text->size() || value > 127)
        return std::nullopt;
    return value;
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

class InstrumentReader {
public:
    explicit InstrumentReader(MuseRead& read) : read_(read) {}

    void instrument(const XmlElement& e) {
        MuseInstrument instrument;
        attributesAmong(e, {"name", "nullparam"});
        if (const std::string* name = e.attribute("name")) {
            instrument.name = *name;
        } else {
            fault("an instrument without its name");
        }
        for (const MuseInstrument& other : read_.instruments) {
            if (other.name == instrument.name) fault("instrument \"" + other.name + "\" twice");
        }
        if (!blank(e.text)) fault("text in an instrument");
        int drumMaps = 0;
        for (const auto& child : e.children) {
            const XmlElement& c = *child;
            if (c.name == "PatchGroup") {
                group(c, instrument);
            } else if (c.name == "Drummaps") {
                if (++drumMaps > 1) fault("a second <Drummaps>");
                drummaps(c, instrument);
            } else if (c.name == "Controller" || c.name == "Init" || c.name == "SysEx") {
                // What an instrument sends and controls, which a name file need not give.
            } else {
                fault("a <" + c.name + "> in an instrument");
            }
        }
        read_.instruments.push_back(std::move(instrument));
    }

private:
    void fault(const std::string& what) { read_.problems.push_back(what); }

    void attributesAmong(const XmlElement& e, const std::set<std::string>& allowed) {
        std::set<std::string> seen;
        for (const auto& [name, value] : e.attributes) {
            if (!seen.insert(name).second) fault("attribute " + name + " twice on <" + e.name + ">");
            if (!allowed.contains(name)) fault("an attribute " + name + " of <" + e.name + ">");
        }
    }

    void group(const XmlElement& e, MuseInstrument& instrument) {
        attributesAmong(e, {"name"});
        const std::string* groupName = e.attribute("name");
        if (groupName == nullptr) fault("a patch group without its name");
        const std::string name = groupName ? *groupName : "";
        instrument.groups.push_back(name);
        if (!blank(e.text)) fault("text in patch group " + name);
        for (const auto& child : e.children) {
            const XmlElement& c = *child;
            if (c.name != "Patch") {
                fault("a <" + c.name + "> in patch group " + name);
                continue;
            }
            attributesAmong(c, {"name", "hbank", "lbank", "prog", "drum", "mode"});
            if (!c.children.empty() || !c.text.empty()) fault("content in a patch");
            const auto hbank = midiValue(c.attribute("hbank"));
            const auto lbank = midiValue(c.attribute("lbank"));
            const auto prog = midiValue(c.attribute("prog"));
            const std::string* patchName = c.attribute("name");
            if (!hbank || !lbank || !prog || patchName == nullptr) {
                fault("patch group " + name + ": a patch without its name or an explicit hbank, lbank "
                      "and prog 0 to 127");
                continue;
            }
            const std::string* drum = c.attribute("drum");
            if (drum != nullptr && *drum != "0" && *drum != "1") fault("a drum value " + *drum);
            MusePatch patch{name, *patchName, *hbank, *lbank, *prog, drum != nullptr && *drum == "1"};
            for (const MusePatch& p : instrument.patches) {
                if (std::tie(p.hbank, p.lbank, p.prog, p.drum) ==
                    std::tie(patch.hbank, patch.lbank, patch.prog, patch.drum))
                    fault("patch " + std::to_string(*hbank) + ":" + std::to_string(*lbank) + ":" +
                          std::to_string(*prog) + " twice");
            }
            instrument.patches.push_back(std::move(patch));
        }
    }

    void drummaps(const XmlElement& e, MuseInstrument& instrument) {
        if (!e.attributes.empty()) fault("attributes of <Drummaps>");
        if (!blank(e.text)) fault("text in <Drummaps>");
        for (const auto& child : e.children) {
            const XmlElement& entry = *child;
            if (entry.name != "entry") {
                fault("a <" + entry.name + "> in <Drummaps>");
                continue;
            }
            if (!entry.attributes.empty()) fault("attributes of a drum map entry");
            std::vector<const XmlElement*> collections;
            std::vector<const XmlElement*> maps;
            for (const auto& c : entry.children) {
                if (c->name == "patch_collection") {
                    collections.push_back(c.get());
                } else if (c->name == "drummap") {
                    maps.push_back(c.get());
                } else {
                    fault("a <" + c->name + "> in a drum map entry");
                }
            }
            if (collections.size() != 1 || maps.size() != 1) {
                fault("a drum map entry without one patch_collection and one drummap");
                continue;
            }
            const XmlElement& collection = *collections[0];
            attributesAmong(collection, {"hbank", "lbank", "prog"});
            const auto hbank = midiValue(collection.attribute("hbank"));
            const auto lbank = midiValue(collection.attribute("lbank"));
            const auto prog = midiValue(collection.attribute("prog"));
            if (!hbank || !lbank || !prog) {
                fault("a patch_collection without a single hbank, lbank and prog 0 to 127");
                continue;
            }
            bool drumPatch = false;
            for (const MusePatch& p : instrument.patches)
                drumPatch |= p.drum && p.hbank == *hbank && p.lbank == *lbank && p.prog == *prog;
            const unsigned patch = musePatchNumber(*hbank, *lbank, *prog);
            if (!drumPatch) fault("a drum map for " + std::to_string(patch) + ", which is no drum patch");
            if (instrument.drumMaps.contains(patch)) fault("two drum maps for " + std::to_string(patch));
            instrument.drumMaps[patch] = keys(*maps[0]);
        }
    }

    std::map<unsigned, std::string> keys(const XmlElement& map) {
        std::map<unsigned, std::string> names;
        if (!map.attributes.empty()) fault("attributes of a drummap");
        for (const auto& child : map.children) {
            const XmlElement& entry = *child;
            if (entry.name != "entry") {
                fault("a <" + entry.name + "> in a drummap");
                continue;
            }
            attributesAmong(entry, {"pitch"});
            const auto pitch = midiValue(entry.attribute("pitch"));
            const XmlElement* name = nullptr;
            for (const auto& c : entry.children) {
                if (c->name == "name" && name == nullptr) {
                    name = c.get();
                } else if (c->name == "name") {
                    fault("a second name of a drum map entry");
                } else if (!std::set<std::string>{"vol", "quant", "len", "channel", "port", "lv1", "lv2",
                                                  "lv3", "lv4", "enote", "anote", "mute", "hide"}
                                .contains(c->name)) {
                    fault("a <" + c->name + "> in a drum map entry");
                }
            }
            if (!pitch || name == nullptr) {
                fault("a drum map entry without a pitch 0 to 127 or a name");
                continue;
            }
            if (!name->children.empty() || !name->attributes.empty()) fault("markup in a drum name");
            if (!names.emplace(*pitch, name->text).second) fault("pitch " + std::to_string(*pitch) + " twice");
        }
        return names;
    }

    MuseRead& read_;
};

}  // namespace

MuseRead readMuseInstruments(const std::string& bytes) {
    MuseRead read;
    auto fault = [&](const std::string& what) { read.problems.push_back(what); };
    if (!bytes.starts_with("<?xml version=\"1.0\"?>\n") &&
        !bytes.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"))
        fault("not MusE's XML declaration");
    if (!isUtf8(bytes)) fault("not UTF-8");
    const XmlParse parse = parseXml(bytes);
    if (!parse.error.empty()) {
        fault("not XML: " + parse.error);
        return read;
    }
    if (!parse.document.doctypeRoot.empty()) fault("a DOCTYPE");
    const XmlElement& root = *parse.document.root;
    if (root.name != "muse") {
        fault("the root is not <muse>");
        return read;
    }
    if (root.attributes.size() != 1 || root.attribute("version") == nullptr) fault("a root without only its version");
    if (!blank(root.text)) fault("text in the document");
    InstrumentReader instruments(read);
    for (const auto& child : root.children) {
        if (child->name == "MidiInstrument") {
            instruments.instrument(*child);
        } else {
            fault("a <" + child->name + "> in <muse>");
        }
    }
    if (read.instruments.empty()) fault("no instrument");
    return read;
}

}  // namespace tavrin::testing
