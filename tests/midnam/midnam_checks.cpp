#include "midnam/midnam_checks.h"

#include <algorithm>
#include <map>
#include <cctype>
#include <stdexcept>
#include <set>

#include "midnam/xml_tree.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

namespace tavrin::testing {
namespace {

enum class Kind { Cdata, Nmtoken, Choice };

struct AttributeRule {
    std::string name;
    bool required;
    Kind kind;
    std::vector<std::string> choices;  // for Kind::Choice
};

// An element's content model in the DTD's notation, or EMPTY, or #PCDATA.
struct ElementRule {
    std::string content;
    std::vector<AttributeRule> attributes;
};

// The DTD's entities, as its content models use them.
const std::string kNameLists = "PatchNameList | NoteNameList | ControlNameList | ValueNameList";
const std::string kNoteOrControlListOrRef =
    "(NoteNameList | UsesNoteNameList)?, (ControlNameList | UsesControlNameList)?";
// Of the channel messages of MIDIEvents10.dtd, the one a bank is selected
// with; any other is reported as an element these checks do not know.
const std::string kChannelMessages = "ControlChange";

AttributeRule required(std::string name, Kind kind = Kind::Cdata) { return {std::move(name), true, kind, {}}; }
AttributeRule implied(std::string name, Kind kind = Kind::Cdata) { return {std::move(name), false, kind, {}}; }
AttributeRule choice(std::string name, std::vector<std::string> choices) {
    return {std::move(name), false, Kind::Choice, std::move(choices)};
}

// Each element's content model in the DTD's own notation, with its
// parameter entities written out.
const std::map<std::string, ElementRule>& rules() {
    static const std::map<std::string, ElementRule> table = {
        {"MIDINameDocument",
         {"(Author, (MasterDeviceNames+ | ExtendingDeviceNames+ | StandardDeviceMode+))", {}}},
        {"Author", {"#PCDATA", {}}},
        {"MasterDeviceNames",
         {"(((Manufacturer, Model+) | Device), (CustomDeviceMode | SupportsStandardDeviceMode)+, "
          "ChannelNameSet*, (" + kNameLists + ")*)",
          {}}},
        {"ExtendingDeviceNames", {"(((Manufacturer, Model+)? | Device), (" + kNameLists + ")+)", {}}},
        {"Manufacturer", {"#PCDATA", {}}},
        {"Model", {"#PCDATA", {}}},
        {"Device", {"EMPTY", {required("Name"), required("UniqueID", Kind::Nmtoken)}}},
        {"StandardDeviceMode",
         {"(DeviceModeEnable?, DeviceModeDisable?, ChannelNameSetAssignments, ChannelNameSet+, (" +
              kNameLists + ")*)",
          {required("Name")}}},
        {"CustomDeviceMode",
         {"(DeviceModeEnable?, DeviceModeDisable?, ChannelNameSetAssignments, (" + kNameLists + ")*)",
          {required("Name")}}},
        {"DeviceModeEnable", {"(MIDICommands)", {}}},
        {"DeviceModeDisable", {"(MIDICommands)", {}}},
        {"SupportsStandardDeviceMode", {"EMPTY", {required("Name")}}},
        {"ChannelNameSetAssignments", {"(ChannelNameSetAssign+)", {}}},
        {"ChannelNameSetAssign",
         {"EMPTY", {required("Channel", Kind::Nmtoken), required("NameSet")}}},
        {"ChannelNameSet",
         {"(AvailableForChannels, " + kNoteOrControlListOrRef + ", PatchBank+)", {required("Name")}}},
        {"AvailableForChannels", {"(AvailableChannel+)", {}}},
        {"AvailableChannel",
         {"EMPTY", {required("Channel", Kind::Nmtoken), choice("Available", {"false", "true"})}}},
        {"PatchBank",
         {"(MIDICommands?, (UsesPatchNameList | PatchNameList))",
          {implied("Name"), choice("ROM", {"false", "true"})}}},
        {"UsesPatchNameList", {"EMPTY", {required("Name")}}},
        {"PatchNameList", {"(Patch*)", {implied("Name")}}},
        {"Patch",
         {"(PatchMIDICommands?, ChannelNameSetAssignments?, " + kNoteOrControlListOrRef + ")",
          {required("Number"), required("Name"), implied("ProgramChange", Kind::Nmtoken)}}},
        {"UsesNoteNameList", {"EMPTY", {required("Name")}}},
        {"NoteNameList", {"(NoteGroup | Note)+", {implied("Name")}}},
        {"NoteGroup", {"(Note*)", {implied("Name")}}},
        {"Note", {"EMPTY", {required("Number", Kind::Nmtoken), required("Name")}}},
        {"UsesControlNameList", {"EMPTY", {required("Name")}}},
        {"ControlNameList", {"(Control+)", {implied("Name")}}},
        {"Control",
         {"(Values?)",
          {choice("Type", {"7bit", "14bit", "RPN", "NRPN"}), required("Number", Kind::Nmtoken),
           required("Name")}}},
        {"Values",
         {"(ValueNameList | UsesValueNameList)?",
          {required("Min", Kind::Nmtoken), required("Max", Kind::Nmtoken),
           implied("Default", Kind::Nmtoken), implied("Units", Kind::Nmtoken),
           implied("Mapping", Kind::Nmtoken)}}},
        {"UsesValueNameList", {"EMPTY", {required("Name")}}},
        {"ValueNameList", {"(Value+)", {implied("Name")}}},
        {"Value", {"EMPTY", {required("Number", Kind::Nmtoken), required("Name")}}},
        {"MIDICommands", {"(MIDIDelay | " + kChannelMessages + " | SysEx)+", {}}},
        {"PatchMIDICommands", {"(MIDIDelay | " + kChannelMessages + ")+", {}}},
        {"MIDIDelay", {"EMPTY", {required("Milliseconds")}}},
        // MIDIEvents10.dtd: hexadecimal bytes, and the bytes that stand
        // for the device id or the channel where they go.
        {"SysEx", {"(#PCDATA | SysExDeviceID | SysExChannel)*", {}}},
        {"SysExDeviceID",
         {"EMPTY", {implied("Multiplier", Kind::Nmtoken), implied("Offset", Kind::Nmtoken)}}},
        {"SysExChannel",
         {"EMPTY", {implied("Multiplier", Kind::Nmtoken), implied("Offset", Kind::Nmtoken)}}},
        {"ControlChange",
         {"EMPTY",
          {implied("Channel", Kind::Nmtoken), required("Control", Kind::Nmtoken),
           required("Value", Kind::Nmtoken)}}},
    };
    return table;
}

// A content model read from the DTD's notation: a name or a group of
// particles joined by "," (in sequence) or "|" (one of them), each with
// "?", "*" or "+" after it or not.
struct Particle {
    std::string name;                // empty for a group
    bool sequence = true;            // for a group: "," rather than "|"
    std::vector<Particle> parts;
    char repeat = 0;                 // 0, '?', '*' or '+'
};

class ModelReader {
public:
    explicit ModelReader(const std::string& text) : text_(text) {}

    Particle read() {
        Particle p = particle();
        blanks();
        if (at_ != text_.size()) throw std::logic_error("content model: " + text_);
        return p;
    }

private:
    void blanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    Particle particle() {
        blanks();
        Particle p;
        if (text_.at(at_) == '(') {
            ++at_;
            p.parts.push_back(particle());
            blanks();
            while (text_.at(at_) != ')') {
                p.sequence = text_[at_] == ',';
                ++at_;
                p.parts.push_back(particle());
                blanks();
            }
            ++at_;
        } else {
            while (at_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[at_])))
                p.name += text_[at_++];
        }
        if (at_ < text_.size() && (text_[at_] == '?' || text_[at_] == '*' || text_[at_] == '+'))
            p.repeat = text_[at_++];
        return p;
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

using Positions = std::set<std::size_t>;

// Where a particle can end when it starts at any of starts, over the
// children's names: a set of positions rather than backtracking, so that a
// long list of children costs little.
Positions follow(const Particle& p, const std::vector<std::string>& names, const Positions& starts);

Positions once(const Particle& p, const std::vector<std::string>& names, const Positions& starts) {
    Positions ends;
    if (!p.name.empty()) {
        for (const std::size_t i : starts) {
            if (i < names.size() && names[i] == p.name) ends.insert(i + 1);
        }
    } else if (p.sequence) {
        ends = starts;
        for (const Particle& part : p.parts) ends = follow(part, names, ends);
    } else {
        for (const Particle& part : p.parts) {
            const Positions some = follow(part, names, starts);
            ends.insert(some.begin(), some.end());
        }
    }
    return ends;
}

Positions follow(const Particle& p, const std::vector<std::string>& names, const Positions& starts) {
    Positions ends = p.repeat == '?' || p.repeat == '*' ? starts : Positions{};
    Positions frontier = once(p, names, starts);
    while (!frontier.empty()) {
        Positions added;
        for (const std::size_t i : frontier) {
            if (ends.insert(i).second) added.insert(i);
        }
        if (p.repeat != '*' && p.repeat != '+') break;
        frontier = once(p, names, added);
    }
    return ends;
}

bool matches(const std::string& model, const std::vector<std::string>& names) {
    return follow(ModelReader(model).read(), names, {0}).count(names.size()) != 0;
}

bool isNmtoken(const std::string& value) {
    if (value.empty()) return false;
    for (const char c : value) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == '_' || c == ':';
        if (!ok) return false;
    }
    return true;
}

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// A decimal number from low to high, written without sign or leading zero.
bool inRange(const std::string& value, unsigned low, unsigned high) {
    if (value.empty() || value.size() > 3 || (value.size() > 1 && value[0] == '0')) return false;
    unsigned number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return number >= low && number <= high;
}

class Checker {
public:
    std::vector<std::string> problems;

    void structure(const XmlElement& e, const std::string& path) {
        const std::string here = path + "/" + e.name;
        const auto rule = rules().find(e.name);
        if (rule == rules().end()) {
            problems.push_back(here + ": an element the DTD does not declare");
            return;
        }
        const ElementRule& r = rule->second;
        std::vector<std::string> names;
        std::string children;
        for (const auto& child : e.children) {
            names.push_back(child->name);
            children += (children.empty() ? "" : " ") + child->name;
        }
        if (r.content == "#PCDATA") {
            if (!children.empty()) problems.push_back(here + ": elements in character data");
        } else if (r.content.starts_with("(#PCDATA")) {
            // Mixed content: character data among the elements the model names.
            for (const std::string& name : names) {
                if (r.content.find(" " + name + " ") == std::string::npos &&
                    r.content.find(" " + name + ")") == std::string::npos)
                    problems.push_back(here + ": " + name + " in mixed content that does not allow it");
            }
        } else if (r.content == "EMPTY") {
            if (!children.empty() || !e.text.empty()) problems.push_back(here + ": content in an EMPTY element");
        } else {
            if (!isBlank(e.text)) problems.push_back(here + ": character data where only elements may be");
            if (!matches(r.content, names))
                problems.push_back(here + ": children \"" + children + "\" break the content model " + r.content);
        }
        for (const AttributeRule& a : r.attributes) {
            const std::string* value = e.attribute(a.name);
            if (value == nullptr) {
                if (a.required) problems.push_back(here + ": no " + a.name + " attribute");
                continue;
            }
            if (a.kind == Kind::Nmtoken && !isNmtoken(*value))
                problems.push_back(here + ": " + a.name + "=\"" + *value + "\" is no NMTOKEN");
            if (a.kind == Kind::Choice &&
                std::find(a.choices.begin(), a.choices.end(), *value) == a.choices.end())
                problems.push_back(here + ": " + a.name + "=\"" + *value + "\" is not one of its values");
        }
        for (const auto& attribute : e.attributes) {
            const std::string& name = attribute.first;
            const bool declared = std::any_of(r.attributes.begin(), r.attributes.end(),
                                              [&](const AttributeRule& a) { return a.name == name; });
            if (!declared) problems.push_back(here + ": undeclared attribute " + name);
        }
        for (const auto& child : e.children) structure(*child, here);
    }

    // Numbers in range, names defined, no number twice in one list.
    void meaning(const XmlElement& root) {
        std::map<std::string, std::set<std::string>> defined;  // element name -> Name values
        collect(root, defined);
        values(root, "", defined);
    }

private:
    void collect(const XmlElement& e, std::map<std::string, std::set<std::string>>& defined) {
        if (e.name == "NoteNameList" || e.name == "ControlNameList" || e.name == "PatchNameList" ||
            e.name == "ChannelNameSet" || e.name == "ValueNameList") {
            if (const std::string* name = e.attribute("Name")) {
                if (!defined[e.name].insert(*name).second && e.name != "PatchNameList")
                    problems.push_back(e.name + " \"" + *name + "\" defined twice");
            }
        }
        for (const auto& child : e.children) collect(*child, defined);
    }

    void number(const std::string& here, const XmlElement& e, const char* attribute, unsigned low,
                unsigned high) {
        const std::string* value = e.attribute(attribute);
        if (value != nullptr && !inRange(*value, low, high)) {
            problems.push_back(here + ": " + attribute + "=\"" + *value + "\" is not " +
                               std::to_string(low) + " to " + std::to_string(high));
        }
    }

    void uses(const std::string& here, const XmlElement& e, const char* attribute,
              const std::set<std::string>& names) {
        const std::string* value = e.attribute(attribute);
        if (value != nullptr && names.count(*value) == 0)
            problems.push_back(here + ": names \"" + *value + "\", which the document does not define");
    }

    void unique(const std::string& here, const XmlElement& e, const char* child, const char* attribute) {
        std::set<std::string> seen;
        for (const auto& c : e.children) {
            if (c->name != child) continue;
            const std::string* value = c->attribute(attribute);
            if (value != nullptr && !seen.insert(*value).second)
                problems.push_back(here + ": " + child + " " + attribute + "=\"" + *value + "\" twice");
        }
    }

    // A system exclusive message: two hexadecimal digits a byte, blanks
    // between them; F0 first and F7 last, every byte between them below 80.
    // The device id and channel elements each stand for one byte.
    void sysEx(const std::string& here, const XmlElement& e) {
        std::vector<std::string> bytes;
        std::size_t at = 0;
        const std::string& text = e.text;
        while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
            const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
            bytes.push_back(text.substr(at, end - at));
            at = end;
        }
        const auto hex = [](const std::string& b) {
            return b.size() == 2 && std::isxdigit(static_cast<unsigned char>(b[0])) &&
                   std::isxdigit(static_cast<unsigned char>(b[1]));
        };
        for (const std::string& b : bytes) {
            if (!hex(b)) problems.push_back(here + ": \"" + b + "\" is not a byte in hexadecimal");
        }
        if (bytes.empty() || bytes.front() != "F0") problems.push_back(here + ": does not begin with F0");
        if (bytes.size() < 2 || bytes.back() != "F7") problems.push_back(here + ": does not end with F7");
        for (std::size_t i = 1; i + 1 < bytes.size(); ++i) {
            if (hex(bytes[i]) && std::stoi(bytes[i], nullptr, 16) >= 0x80)
                problems.push_back(here + ": the data byte " + bytes[i] + " is 80 or above");
        }
    }

    void values(const XmlElement& e, const std::string& path,
                std::map<std::string, std::set<std::string>>& defined) {
        const std::string here = path + "/" + e.name;
        if (e.name == "Patch") number(here, e, "ProgramChange", 0, 127);
        if (e.name == "Note") number(here, e, "Number", 0, 127);
        if (e.name == "Control") {
            const std::string* type = e.attribute("Type");
            if (type == nullptr || *type == "7bit") number(here, e, "Number", 0, 127);
        }
        if (e.name == "ControlChange") {
            number(here, e, "Control", 0, 127);
            number(here, e, "Value", 0, 127);
            number(here, e, "Channel", 1, 16);
        }
        if (e.name == "SysEx") sysEx(here, e);
        if (e.name == "AvailableChannel" || e.name == "ChannelNameSetAssign")
            number(here, e, "Channel", 1, 16);
        if (e.name == "UsesNoteNameList") uses(here, e, "Name", defined["NoteNameList"]);
        if (e.name == "UsesControlNameList") uses(here, e, "Name", defined["ControlNameList"]);
        if (e.name == "UsesPatchNameList") uses(here, e, "Name", defined["PatchNameList"]);
        if (e.name == "ChannelNameSetAssign") uses(here, e, "NameSet", defined["ChannelNameSet"]);
        if (e.name == "PatchNameList") {
            unique(here, e, "Patch", "Number");
            unique(here, e, "Patch", "ProgramChange");
        }
        if (e.name == "NoteNameList") unique(here, e, "Note", "Number");
        if (e.name == "ControlNameList") unique(here, e, "Control", "Number");
        if (e.name == "AvailableForChannels") unique(here, e, "AvailableChannel", "Channel");
        if (e.name == "ChannelNameSetAssignments") unique(here, e, "ChannelNameSetAssign", "Channel");
        for (const auto& child : e.children) values(*child, here, defined);
    }
};

}  // namespace

std::vector<std::string> midnamProblems(const std::string& document) {
    const XmlParse parse = parseXml(document);
    if (!parse.error.empty()) return {"not well-formed XML: " + parse.error};
    Checker checker;
    const XmlElement& root = *parse.document.root;
    if (parse.document.doctypeRoot != "MIDINameDocument")
        checker.problems.push_back("the DOCTYPE names \"" + parse.document.doctypeRoot + "\"");
    if (root.name != "MIDINameDocument") checker.problems.push_back("the root element is " + root.name);
    checker.structure(root, "");
    checker.meaning(root);
    return checker.problems;
}

std::optional<std::string> xmllintComplaint(const std::string& document) {
#ifdef TAVRIN_XMLLINT
    ScratchDirectory dir;
    dir.write("document.midnam", document);
    ProgramRun run;
    // --nonet: the DTD's address is never fetched; well-formedness is what
    // a real parser is asked about here, the content model is checked above.
    run.arguments = {"--noout", "--nonet", dir / "document.midnam"};
    const ProgramResult result = runProgram(TAVRIN_XMLLINT, run);
    if (result.exitStatus == 0 && result.errors.empty() && result.output.empty()) return std::string();
    return "xmllint exit " + std::to_string(result.exitStatus) + ": " + result.errors + result.output;
#else
    (void)document;
    return std::nullopt;
#endif
}

}  // namespace tavrin::testing
