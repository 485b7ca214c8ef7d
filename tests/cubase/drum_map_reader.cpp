#include "cubase/drum_map_reader.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "support/utf8_check.h"
#include "midnam/xml_tree.h"

namespace tavrin::testing {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

class Reader {
public:
    explicit Reader(DrumMapRead& map) : map_(map) {}

    void fault(const std::string& what) { map_.problems.push_back(what); }

    // Only blanks between the elements: Cubase keeps every value in an attribute.
    void noText(const XmlElement& e) {
        if (e.text.find_first_not_of(" \t\r\n") != std::string::npos)
            fault("text in <" + e.name + ">");
    }

    bool is(const XmlElement& e, const std::string& element, const Attributes& attributes) {
        if (e.name != element || e.attributes.size() != attributes.size()) return false;
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            if (e.attributes[i].first != attributes[i].first) return false;
            if (!attributes[i].second.empty() && e.attributes[i].second != attributes[i].second)
                return false;
        }
        return true;
    }

    // A typed value: <int name="INote" value="36"/>, its value a number in
    // [least, most]; the number, or least - 1 when it is not one.
    int number(const XmlElement& e, const std::string& type, const std::string& name, int least,
               int most) {
        if (!is(e, type, {{"name", name}, {"value", ""}}) || !e.children.empty()) {
            fault("not <" + type + " name=\"" + name + "\" value=...>: <" + e.name + ">");
            return least - 1;
        }
        noText(e);
        const std::string& text = e.attributes[1].second;
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < least ||
            value > most) {
            fault(name + " is not a number from " + std::to_string(least) + " to " +
                  std::to_string(most) + ": " + text);
            return least - 1;
        }
        return value;
    }

    // <string name="Name" value="..." wide="true"/>, or without wide.
    std::string text(const XmlElement& e, const std::string& name, bool wide) {
        Attributes expected = {{"name", name}, {"value", ""}};
        if (wide) expected.push_back({"wide", "true"});
        if (!is(e, "string", expected) || !e.children.empty()) {
            fault("not <string name=\"" + name + "\" value=...>: <" + e.name + ">");
            return {};
        }
        noText(e);
        return e.attributes[1].second;
    }

    // <list name="..." type="...">, its items.
    using Items = std::vector<std::unique_ptr<XmlElement>>;
    const Items* list(const XmlElement& e, const std::string& name, const std::string& type) {
        if (!is(e, "list", {{"name", name}, {"type", type}})) {
            fault("not <list name=\"" + name + "\" type=\"" + type + "\">: <" + e.name + ">");
            return nullptr;
        }
        noText(e);
        for (const auto& item : e.children) {
            if (item->name != "item") fault("a <" + item->name + "> in list " + name);
        }
        return &e.children;
    }

    void quantize(const XmlElement& item) {
        // Grid, Type, Swing, Unquantized, Legato, as in Cubase's GM Map.
        if (!is(item, "item", {}) || item.children.size() != 5)
            return fault("a quantize item unlike Cubase's");
        noText(item);
        number(*item.children[0], "int", "Grid", 0, 1000);
        number(*item.children[1], "int", "Type", 0, 10);
        number(*item.children[2], "float", "Swing", 0, 100);
        number(*item.children[3], "int", "Unquantized", 0, 1);
        number(*item.children[4], "int", "Legato", 0, 200);
    }

    void key(const XmlElement& item, int index, std::size_t quantizeItems, std::size_t ports) {
        if (!is(item, "item", {}) || item.children.size() != 11)
            return fault("key " + std::to_string(index) + " has not the eleven values of Cubase's");
        noText(item);
        const auto& v = item.children;
        DrumMapKey k;
        k.inputNote = number(*v[0], "int", "INote", 0, 127);
        k.outputNote = number(*v[1], "int", "ONote", 0, 127);
        k.channel = number(*v[2], "int", "Channel", -1, 15);
        number(*v[3], "float", "Length", 1, 100000);
        number(*v[4], "int", "Mute", 0, 1);
        k.displayNote = number(*v[5], "int", "DisplayNote", 0, 127);
        number(*v[6], "int", "HeadSymbol", 0, 100);
        number(*v[7], "int", "Voice", 0, 3);
        number(*v[8], "int", "PortIndex", 0, static_cast<int>(ports) - 1);
        k.name = text(*v[9], "Name", true);
        number(*v[10], "int", "QuantizeIndex", 0, static_cast<int>(quantizeItems) - 1);
        // The map lists the keys in order: item n is input note n.
        if (k.inputNote != index) fault("item " + std::to_string(index) + " is input note " +
                                        std::to_string(k.inputNote));
        if (index >= 0 && index < 128) map_.keys[static_cast<std::size_t>(index)] = std::move(k);
    }

    void read(const XmlElement& root) {
        if (!is(root, "DrumMap", {})) return fault("the root is not <DrumMap>");
        noText(root);
        const auto& c = root.children;
        // Name, Quantize, Map, Order, OutputDevices: in this order, each once.
        if (c.size() != 5)
            return fault("<DrumMap> holds " + std::to_string(c.size()) + " elements, not 5");
        map_.name = text(*c[0], "Name", true);
        std::size_t quantizeItems = 0;
        if (const Items* items = list(*c[1], "Quantize", "list")) {
            quantizeItems = items->size();
            if (items->empty()) fault("no quantize setting");
            for (const auto& item : *items) quantize(*item);
        }
        std::size_t ports = 0;
        if (const Items* items = list(*c[4], "OutputDevices", "list")) {
            ports = items->size();
            if (items->empty()) fault("no output device");
            for (const auto& item : *items) {
                if (!is(*item, "item", {}) || item->children.size() != 2) {
                    fault("an output device unlike Cubase's");
                    continue;
                }
                text(*item->children[0], "DeviceName", false);
                text(*item->children[1], "PortName", false);
            }
        }
        if (const Items* items = list(*c[2], "Map", "list")) {
            // One item for each of the 128 keys.
            if (items->size() != 128) fault(std::to_string(items->size()) + " keys, not 128");
            for (std::size_t i = 0; i < items->size(); ++i)
                key(*(*items)[i], static_cast<int>(i), quantizeItems, ports);
        }
        if (const Items* items = list(*c[3], "Order", "int")) {
            for (const auto& item : *items) {
                if (!is(*item, "item", {{"value", ""}}) || !item->children.empty()) {
                    fault("an order item unlike Cubase's");
                    continue;
                }
                noText(*item);
                map_.order.push_back(std::stoi(item->attributes[0].second));
            }
            // Every key once.
            std::vector<int> sorted = map_.order;
            std::sort(sorted.begin(), sorted.end());
            for (int k = 0; k < 128; ++k) {
                if (sorted.size() != 128 || sorted[static_cast<std::size_t>(k)] != k)
                    return fault("the order is not of the 128 keys, each once");
            }
        }
    }

private:
    DrumMapRead& map_;
};

}  // namespace

DrumMapRead readDrumMap(const std::string& bytes) {
    DrumMapRead map;
    Reader reader(map);
    // The declaration Cubase writes, at the very start and with no byte
    // order mark.
    if (!bytes.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"))
        reader.fault("not Cubase's XML declaration");
    if (!isUtf8(bytes)) reader.fault("not UTF-8, which the declaration names");
    const XmlParse parse = parseXml(bytes);
    if (!parse.error.empty()) {
        reader.fault("not XML: " + parse.error);
        return map;
    }
    if (!parse.document.doctypeRoot.empty()) reader.fault("a DOCTYPE");
    reader.read(*parse.document.root);
    return map;
}

}  // namespace tavrin::testing
