#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// A strict reader of Rosegarden's device files (".rgd"), after the gzip and
// deflate formats (RFC 1952, RFC 1951) and the device files Rosegarden
// carries in its library folder: a gzip member or plain XML; UTF-8 XML with
// the root <rosegarden-data> and in it one <studio>; in the studio MIDI
// devices, each with its librarian, banks of programs and key mappings of
// keys, and of the other elements and attributes only those the library's
// files hold. Values are checked as Rosegarden uses them: bank selects,
// program numbers and keys 0 to 127, percussion "true" or "false", no bank
// select and kind twice, no program or key twice, every key mapping a
// program names defined in its device.
namespace tavrin::testing {

struct RosegardenProgram {
    unsigned id = 0;
    std::string name;
    std::optional<std::string> keyMapping;
};

struct RosegardenBank {
    std::string name;
    bool percussion = false;
    unsigned msb = 0;
    unsigned lsb = 0;
    std::vector<RosegardenProgram> programs;  // in the order of the file
};

struct RosegardenKeyMapping {
    std::string name;
    std::map<unsigned, std::string> keys;  // by key number
};

struct RosegardenDevice {
    std::string name;
    std::optional<std::string> librarian;
    std::vector<RosegardenBank> banks;
    std::vector<RosegardenKeyMapping> keyMappings;
};

struct RosegardenRead {
    bool gzip = false;  // the file was a gzip member of stored blocks, not plain XML
    std::vector<RosegardenDevice> devices;  // the MIDI devices, in the order of the file
    std::vector<std::string> problems;      // none for a good file
};

// The XML inside a gzip member whose blocks are all stored, checked field
// by field; the problems found go to problems. This reader does not
// inflate compressed blocks: a file with one is refused.
std::optional<std::string> storedGzipContent(const std::string& bytes,
                                             std::vector<std::string>& problems);

// A device file, gzip-compressed or plain. A whole document Rosegarden
// saved is read too (strict: false): its devices are read as a device
// file's are, and what else the studio and the document hold is passed over.
RosegardenRead readRosegardenFile(const std::string& bytes, bool strict = true);

}  // namespace tavrin::testing
