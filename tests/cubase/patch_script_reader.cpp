#include "cubase/patch_script_reader.h"

#include <array>
#include <cstdint>
#include <regex>
#include <set>

namespace tavrin::testing {
namespace {

// Code page 1252 from 0x80 to 0x9F (Microsoft's table, bestfit1252.txt);
// 0 where the code page has no character.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The header commands, which "identify the script".
const std::set<std::string> kHeader = {"creators first name", "creators last name",
                                       "device manufacturer", "device name",
                                       "script name",         "script version"};

// The optional settings of bank select.
const std::set<std::string> kSettings = {
    "bank: do swap value bytes",       "bank: don't swap value bytes",
    "bank: do send msb first",         "bank: don't send msb first",
    "bank: do send only one byte",     "bank: don't send only one byte",
    "bank: do send as program change", "bank: don't send as program change",
};

// The commands: "%s" a text to the end of the line, "%n" a number, "%L" a
// group level from 1.
const std::regex kComment(R"(\[comment\](.*))");
const std::regex kHeaderCommand(R"(\[([a-z ]+)\](.*))");
const std::regex kSetting(R"(\[(bank: [a-z' ]+)\])");
const std::regex kMode(R"(\[mode(\d*)\](.*))");
const std::regex kGroup(R"(\[g([1-9]\d*)\](.*))");
const std::regex kProgram(R"(\[p([1-9]\d*), (\d{1,3}), (\d{1,3}), (\d{1,3})\](.*))");
// A key's name, after a program or the key before it: "[k 36]" as
// published, the letter, a blank, the key.
const std::regex kKey(R"(\[k (\d{1,3})\](.*))");

class Reader {
public:
    explicit Reader(PatchScript& script) : script_(script) {}

    void line(std::size_t number, const std::string& raw) {
        number_ = number;
        for (const char c : raw) {
            const auto byte = static_cast<unsigned char>(c);
            // A control character would end or split a command.
            if (byte < 0x20 || byte == 0x7F) return fault("a control character");
            if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] == 0)
                return fault("a byte code page 1252 has no character for");
        }
        const std::string text = cp1252Text(raw);
        if (number == 1) {
            if (text != "[cubase parse file]")
                fault("the first command is not [cubase parse file]");
            return;
        }
        if (number == 2) {
            // "actual %n is 0001"
            if (text != "[parser version 0001]")
                fault("the second command is not [parser version 0001]");
            return;
        }
        if (ended_) return fault("a command after [end]");
        std::smatch m;
        if (std::regex_match(text, m, kComment)) {
            script_.comments.push_back(m[1]);
        } else if (!defining_) {
            headerLine(text);
        } else {
            patchLine(text);
        }
    }

    void finish() {
        for (const std::string& command : kHeader) {
            if (!script_.header.contains(command)) fault("no [" + command + "]");
        }
        if (!defining_) fault("no [define patchnames]");
        if (!ended_) fault("no [end]");
    }

    void fault(const std::string& what) {
        script_.problems.push_back("line " + std::to_string(number_) + ": " + what);
    }

private:
    // The text of a command, which runs to the end of the line: it may not
    // hold a bracket, which a reader could take for another command.
    bool checkText(const std::string& text, const char* what) {
        if (text.find_first_of("[]") != std::string::npos) {
            fault(std::string("a bracket in the text of ") + what);
            return false;
        }
        if (text.find_first_not_of(' ') == std::string::npos) {
            fault(std::string("an empty ") + what);
            return false;
        }
        return true;
    }

    void headerLine(const std::string& text) {
        std::smatch m;
        if (text == "[define patchnames]") {
            defining_ = true;
        } else if (std::regex_match(text, m, kHeaderCommand) &&
                   kHeader.contains(m[1])) {
            if (script_.header.contains(m[1])) fault("[" + m[1].str() + "] twice");
            if (checkText(m[2], "header command")) script_.header[m[1]] = m[2];
        } else if (std::regex_match(text, m, kSetting) &&
                   kSettings.contains(m[1])) {
            script_.settings.push_back(m[1]);
        } else {
            fault("not a command of the header: " + text);
        }
    }

    void patchLine(const std::string& text) {
        std::smatch m;
        ScriptProgram* const keyed = lastProgram_;
        lastProgram_ = nullptr;  // only a key keeps the program keys may follow
        if (text == "[end]") {
            ended_ = true;
        } else if (std::regex_match(text, m, kKey)) {
            if (keyed == nullptr) return fault("a key name after no program");
            lastProgram_ = keyed;
            const auto key = static_cast<unsigned>(std::stoul(m[1]));
            if (key > 127) return fault("a key above 127: " + text);
            for (const ScriptKey& named : keyed->keys) {
                if (named.key == key) return fault("key " + m[1].str() + " named twice");
            }
            ScriptKey name{key, {}};
            if (checkText(m[2], "key name")) name.name = m[2];
            keyed->keys.push_back(std::move(name));
        } else if (std::regex_match(text, m, kMode)) {
            ScriptMode mode;
            if (m[1].length() > 0) {
                mode.channel = static_cast<unsigned>(std::stoul(m[1]));
                // The first mode is the one of every channel without a mode of its own.
                if (script_.modes.empty()) fault("the first mode has a channel");
                if (*mode.channel > 16) fault("a mode for channel " + m[1].str());
            }
            if (checkText(m[2], "mode name")) mode.name = m[2];
            script_.modes.push_back(std::move(mode));
        } else if (std::regex_match(text, m, kGroup)) {
            if (script_.modes.empty()) return fault("a group outside any mode");
            ScriptMode& mode = script_.modes.back();
            const auto level = static_cast<unsigned>(std::stoul(m[1]));
            // A group opens below the root (level 1) or below a group one level up.
            const unsigned above = mode.groups.empty() ? 0 : mode.groups.back().level;
            if (level > above + 1) fault("a group of level " + m[1].str() + " below level " +
                                         std::to_string(above));
            ScriptGroup group{level, {}, {}};
            if (checkText(m[2], "group name")) group.name = m[2];
            mode.groups.push_back(std::move(group));
        } else if (std::regex_match(text, m, kProgram)) {
            if (script_.modes.empty()) return fault("a program outside any mode");
            ScriptMode& mode = script_.modes.back();
            ScriptProgram program{static_cast<unsigned>(std::stoul(m[1])),
                                  static_cast<unsigned>(std::stoul(m[2])),
                                  static_cast<unsigned>(std::stoul(m[3])),
                                  static_cast<unsigned>(std::stoul(m[4])), {}, {}};
            if (program.programChange > 127 || program.msb > 127 || program.lsb > 127)
                fault("a MIDI value above 127: " + text);
            if (checkText(m[5], "program name")) program.name = m[5];
            if (program.level == 1) {
                mode.rootPrograms.push_back(std::move(program));
                lastProgram_ = &mode.rootPrograms.back();
            } else if (!mode.groups.empty() && mode.groups.back().level + 1 == program.level) {
                mode.groups.back().programs.push_back(std::move(program));
                lastProgram_ = &mode.groups.back().programs.back();
            } else {
                fault("a program of level " + m[1].str() + " in no group one level up");
            }
        } else {
            fault("not a command of the patch names: " + text);
        }
    }

    PatchScript& script_;
    // The program just read, which key names may follow; none after any
    // other command. Nothing is added to the lists it is in meanwhile.
    ScriptProgram* lastProgram_ = nullptr;
    std::size_t number_ = 0;
    bool defining_ = false;
    bool ended_ = false;
};

}  // namespace

std::string cp1252Text(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 || byte >= 0xA0) {
            appendUtf8(text, byte);
        } else {
            const char32_t high = kHigh[byte - 0x80];
            appendUtf8(text, high == 0 ? 0xFFFD : high);
        }
    }
    return text;
}

PatchScript readPatchScript(const std::string& bytes) {
    PatchScript script;
    Reader reader(script);
    std::size_t start = 0;
    std::size_t number = 0;
    // One command to a line, each line ended by CR LF as this system
    // writes them; a bare CR or LF would end a line inside a command.
    while (start < bytes.size()) {
        ++number;
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            reader.line(number, bytes.substr(start));
            reader.fault("no CR LF at the end of the last line");
            break;
        }
        const std::string line = bytes.substr(start, end - start);
        if (line.empty()) reader.fault("an empty line");
        reader.line(number, line);
        start = end + 2;
    }
    reader.finish();
    return script;
}

}  // namespace tavrin::testing
