#pragma once

#include <array>
#include <string>
#include <vector>

// A strict reader of Cubase drum maps (".drm"), after the maps Cubase
// itself writes: the "GM Map.drm" it installs (as kept in
// github.com/jim/cubase_drum_maps_for_toontrack, drum_maps/GM Map.drm) and
// maps saved from its Drum Map Setup (github.com/janminor/cubase,
// drummaps/). It takes the elements of those files in their order and
// with their attributes, and nothing else.
namespace tavrin::testing {

struct DrumMapKey {
    int inputNote = -1;
    int outputNote = -1;
    int channel = -1;
    int displayNote = -1;
    std::string name;
};

struct DrumMapRead {
    std::string name;
    std::array<DrumMapKey, 128> keys;  // by input note
    std::vector<int> order;            // the keys in the order the editor lists them
    std::vector<std::string> problems; // none for a good map
};

DrumMapRead readDrumMap(const std::string& bytes);

}  // namespace tavrin::testing
