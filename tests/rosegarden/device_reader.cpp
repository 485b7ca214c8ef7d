#include "rosegarden/device_reader.h"

#include <charconv>
#include <set>
#include <tuple>

#include "midnam/xml_tree.h"
#include "support/utf8_check.h"

namespace tavrin::testing {
namespace {

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// CRC-32 of RFC 1952, bit by bit, as its section 8 defines it.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        c ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ ((c & 1) ? 0xEDB88320u : 0);
    }
    return ~c;
}

std::optional<unsigned> midiValue(const std::string* text) {
    if (text == nullptr) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (text->empty() || error != std::errc() || end != text->data() + text->size() || value > 127)
        return std::nullopt;
    return value;
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

class DeviceReader {
public:
    DeviceReader(RosegardenRead& read, bool strict) : read_(read), strict_(strict) {}

    void studio(const XmlElement& studio) {
        if (strict_) {
            attributesAmong(studio, {"thrufilter", "recordfilter", "audioinputpairs",
                                     "mixerdisplayoptions", "metronomedevice"});
        }
        for (const auto& child : studio.children) {
            if (child->name == "device") {
                device(*child);
            } else if (strict_) {
                fault("a <" + child->name + "> in the studio");
            }
        }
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

    void device(const XmlElement& e) {
        const std::string* type = e.attribute("type");
        if (type == nullptr) fault("a device without its type");
        if (type == nullptr || *type != "midi") return;  // audio and synth plugin devices in a document
        attributesAmong(e, {"id", "name", "direction", "variation", "connection", "type"});
        RosegardenDevice device;
        const std::string* name = e.attribute("name");
        if (name == nullptr || e.attribute("id") == nullptr) fault("a device without its id or name");
        if (name != nullptr) device.name = *name;
        const std::string* direction = e.attribute("direction");
        if (direction != nullptr && *direction != "play" && *direction != "record")
            fault("a device direction " + *direction);
        if (!blank(e.text)) fault("text in a device");

        std::set<std::tuple<bool, unsigned, unsigned>> selects;
        for (const auto& child : e.children) {
            const XmlElement& c = *child;
            if (c.name == "librarian") {
                attributesAmong(c, {"name", "email"});
                if (device.librarian) fault("a second librarian");
                device.librarian = c.attribute("name") ? *c.attribute("name") : "";
            } else if (c.name == "bank") {
                RosegardenBank bank = readBank(c);
                if (!selects.insert({bank.percussion, bank.msb, bank.lsb}).second)
                    fault("bank " + std::to_string(bank.msb) + ":" + std::to_string(bank.lsb) +
                          " of one kind twice");
                device.banks.push_back(std::move(bank));
            } else if (c.name == "keymapping") {
                RosegardenKeyMapping mapping = readKeyMapping(c);
                for (const RosegardenKeyMapping& m : device.keyMappings) {
                    if (m.name == mapping.name) fault("key mapping \"" + m.name + "\" twice");
                }
                device.keyMappings.push_back(std::move(mapping));
            } else if (c.name == "controls" || c.name == "instrument" || c.name == "metronome") {
                // What a device holds for playing, which a name file need not give.
            } else {
                fault("a <" + c.name + "> in a device");
            }
        }
        for (const RosegardenBank& bank : device.banks) {
            for (const RosegardenProgram& program : bank.programs) {
                if (!program.keyMapping) continue;
                bool defined = false;
                for (const RosegardenKeyMapping& m : device.keyMappings) defined |= m.name == *program.keyMapping;
                if (!defined) fault("program " + program.name + " names key mapping \"" +
                                    *program.keyMapping + "\", which the device does not define");
            }
        }
        read_.devices.push_back(std::move(device));
    }

    RosegardenBank readBank(const XmlElement& e) {
        attributesAmong(e, {"name", "percussion", "msb", "lsb"});
        RosegardenBank bank;
        if (const std::string* name = e.attribute("name")) {
            bank.name = *name;
        } else {
            fault("a bank without its name");
        }
        const std::string* percussion = e.attribute("percussion");
        if (percussion == nullptr || (*percussion != "true" && *percussion != "false"))
            fault("bank " + bank.name + ": percussion is not \"true\" or \"false\"");
        bank.percussion = percussion != nullptr && *percussion == "true";
        const auto msb = midiValue(e.attribute("msb"));
        const auto lsb = midiValue(e.attribute("lsb"));
        if (!msb || !lsb) fault("bank " + bank.name + ": an msb or lsb that is not 0 to 127");
        bank.msb = msb.value_or(0);
        bank.lsb = lsb.value_or(0);
        if (!blank(e.text)) fault("text in bank " + bank.name);
        std::set<unsigned> ids;
        for (const auto& child : e.children) {
            const XmlElement& c = *child;
            if (c.name != "program") {
                fault("a <" + c.name + "> in bank " + bank.name);
                continue;
            }
            attributesAmong(c, {"id", "name", "keymapping", "category"});
            if (!c.children.empty() || !c.text.empty()) fault("content in a program");
            const auto id = midiValue(c.attribute("id"));
            const std::string* name = c.attribute("name");
            if (!id || name == nullptr) {
                fault("bank " + bank.name + ": a program without an id 0 to 127 or a name");
                continue;
            }
            if (!ids.insert(*id).second) fault("bank " + bank.name + ": program " + std::to_string(*id) + " twice");
            RosegardenProgram program{*id, *name, std::nullopt};
            if (const std::string* mapping = c.attribute("keymapping")) program.keyMapping = *mapping;
            bank.programs.push_back(std::move(program));
        }
        return bank;
    }

    RosegardenKeyMapping readKeyMapping(const XmlElement& e) {
        attributesAmong(e, {"name"});
        RosegardenKeyMapping mapping;
        if (const std::string* name = e.attribute("name")) {
            mapping.name = *name;
        } else {
            fault("a key mapping without its name");
        }
        if (!blank(e.text)) fault("text in key mapping " + mapping.name);
        for (const auto& child : e.children) {
            const XmlElement& c = *child;
            if (c.name != "key") {
                fault("a <" + c.name + "> in key mapping " + mapping.name);
                continue;
            }
            attributesAmong(c, {"number", "name"});
            if (!c.children.empty() || !c.text.empty()) fault("content in a key");
            const auto number = midiValue(c.attribute("number"));
            const std::string* name = c.attribute("name");
            if (!number || name == nullptr) {
                fault("key mapping " + mapping.name + ": a key without a number 0 to 127 or a name");
                continue;
            }
            if (!mapping.keys.emplace(*number, *name).second)
                fault("key mapping " + mapping.name + ": key " + std::to_string(*number) + " twice");
        }
        return mapping;
    }

    RosegardenRead& read_;
    bool strict_;
};

}  // namespace

std::optional<std::string> storedGzipContent(const std::string& bytes, std::vector<std::string>& problems) {
    auto fault = [&](const std::string& what) { problems.push_back(what); };
    // ID1 ID2 CM FLG MTIME(4) XFL OS
    if (bytes.size() < 18) {
        fault("a gzip member shorter than its header and trailer");
        return std::nullopt;
    }
    if (static_cast<unsigned char>(bytes[0]) != 0x1F || static_cast<unsigned char>(bytes[1]) != 0x8B) {
        fault("not gzip: no 1F 8B");
        return std::nullopt;
    }
    if (bytes[2] != 8) fault("a compression method other than deflate");
    const auto flags = static_cast<unsigned char>(bytes[3]);
    if (flags & 0xE0) fault("reserved flag bits set");
    std::size_t at = 10;
    auto need = [&](std::size_t count) {
        if (bytes.size() < at + count) {
            fault("the gzip member ends early");
            return false;
        }
        return true;
    };
    if (flags & 0x04) {  // FEXTRA: XLEN, then that many bytes
        if (!need(2)) return std::nullopt;
        const std::size_t extra = littleEndian(bytes, at, 2);
        at += 2;
        if (!need(extra)) return std::nullopt;
        at += extra;
    }
    for (const unsigned char zeroEnded : {0x08, 0x10}) {  // FNAME, FCOMMENT
        if (!(flags & zeroEnded)) continue;
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos) {
            fault("a file name or comment without its zero byte");
            return std::nullopt;
        }
        at = end + 1;
    }
    if (flags & 0x02) {  // FHCRC: the low 16 bits of the header's CRC-32
        if (!need(2)) return std::nullopt;
        if ((crc32(bytes.substr(0, at)) & 0xFFFF) != littleEndian(bytes, at, 2)) fault("a wrong header CRC");
        at += 2;
    }

    std::string content;
    for (bool final = false; !final;) {
        if (!need(1)) return std::nullopt;
        const auto header = static_cast<unsigned char>(bytes[at]);
        final = header & 1;
        if (((header >> 1) & 3) != 0) {
            fault("a compressed deflate block, which this reader does not inflate");
            return std::nullopt;
        }
        if (header >> 3) fault("bits after a stored block's header that are not zero");
        ++at;
        if (!need(4)) return std::nullopt;
        const std::uint32_t length = littleEndian(bytes, at, 2);
        if ((length ^ littleEndian(bytes, at + 2, 2)) != 0xFFFF) fault("a stored block whose NLEN is not LEN's complement");
        at += 4;
        if (!need(length)) return std::nullopt;
        content += bytes.substr(at, length);
        at += length;
    }
    if (!need(8)) return std::nullopt;
    if (littleEndian(bytes, at, 4) != crc32(content)) fault("a CRC-32 that is not the content's");
    if (littleEndian(bytes, at + 4, 4) != static_cast<std::uint32_t>(content.size()))
        fault("an ISIZE that is not the content's length");
    if (at + 8 != bytes.size()) fault("bytes after the gzip member");
    return content;
}

RosegardenRead readRosegardenFile(const std::string& bytes, bool strict) {
    RosegardenRead read;
    auto fault = [&](const std::string& what) { read.problems.push_back(what); };
    std::string text = bytes;
    if (bytes.starts_with("\x1F\x8B")) {
        read.gzip = true;
        std::optional<std::string> content = storedGzipContent(bytes, read.problems);
        if (!content) return read;
        text = std::move(*content);
    }
    if (!text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"))
        fault("not Rosegarden's XML declaration");
    if (!isUtf8(text)) fault("not UTF-8, which the declaration names");
    const XmlParse parse = parseXml(text);
    if (!parse.error.empty()) {
        fault("not XML: " + parse.error);
        return read;
    }
    if (parse.document.doctypeRoot != "rosegarden-data") fault("no DOCTYPE rosegarden-data");
    const XmlElement& root = *parse.document.root;
    if (root.name != "rosegarden-data") {
        fault("the root is not <rosegarden-data>");
        return read;
    }
    for (const auto& [name, value] : root.attributes) {
        if (name != "version" && !name.starts_with("format-version-")) fault("an attribute " + name + " of the root");
        if (name.starts_with("format-version-") && !midiValue(&value)) fault("a format version " + value);
    }
    if (!blank(root.text)) fault("text in the document");
    DeviceReader devices(read, strict);
    int studios = 0;
    for (const auto& child : root.children) {
        if (child->name == "studio") {
            ++studios;
            devices.studio(*child);
        } else if (strict) {
            fault("a <" + child->name + "> in a device file");
        }
    }
    if (studios != 1) fault(std::to_string(studios) + " studios");
    return read;
}

}  // namespace tavrin::testing
