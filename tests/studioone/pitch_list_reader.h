#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// A strict reader of Studio One's pitch name lists (".pitchlist"), after
// the lists Studio One writes (github.com/chad-ramos/studio-one-drum-maps,
// github.com/WaltRitscher/studio-one-user-presets, "Pitch Names/"): UTF-8
// XML, the root <Music.PitchNameList> with an optional title, and in it
// only <Music.PitchName> elements, each with a pitch and a name and of the
// other attributes only those Studio One writes.
namespace tavrin::testing {

struct PitchListRead {
    bool byteOrderMark = false;
    std::optional<std::string> title;
    std::map<unsigned, std::string> names;  // by pitch
    std::vector<unsigned> pitches;          // in the order of the file
    std::vector<std::string> problems;      // none for a good list
};

PitchListRead readPitchList(const std::string& bytes);

}  // namespace tavrin::testing
