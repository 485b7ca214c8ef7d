#pragma once

#include <map>
#include <string>
#include <vector>

// A strict reader of MusE's instrument definitions (".idf"), after the 62
// files MusE installs in its instruments folder: UTF-8 XML, the root <muse>
// with its version, in it <MidiInstrument> elements, each named, with its
// patches in named <PatchGroup>s and its drum maps in <Drummaps>. Every
// patch must give its name, hbank, lbank and prog explicitly (MusE takes a
// missing select for "any"), values 0 to 127, drum "0" or "1", no patch
// twice; every drum map one <patch_collection> of single numbers (MusE reads
// only the first number of a range) naming a drum patch of the instrument,
// and a <drummap> of entries, each a pitch 0 to 127 with a name.
namespace tavrin::testing {

// hbank, lbank and prog in one number, as MusE keeps a patch.
constexpr unsigned musePatchNumber(unsigned hbank, unsigned lbank, unsigned prog) {
    return (hbank << 16) | (lbank << 8) | prog;
}

struct MusePatch {
    std::string group;
    std::string name;
    unsigned hbank = 0;
    unsigned lbank = 0;
    unsigned prog = 0;
    bool drum = false;
};

struct MuseInstrument {
    std::string name;
    std::vector<std::string> groups;
    std::vector<MusePatch> patches;                              // in the order of the file
    std::map<unsigned, std::map<unsigned, std::string>> drumMaps;  // by patch number, then pitch
};

struct MuseRead {
    std::vector<MuseInstrument> instruments;
    std::vector<std::string> problems;  // none for a good file
};

MuseRead readMuseInstruments(const std::string& bytes);

}  // namespace tavrin::testing
