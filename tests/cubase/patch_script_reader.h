#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// A strict reader of Cubase patch name scripts, after Steinberg's "script
// documentation" for MIDI devices (the copy Steinberg let Bome Software
// publish: https://www.bome.com/forums/viewtopic.php?f=7&t=856), which it
// follows command by command, and the scripts of that form Cubase installs;
// the key names after a drum kit's program ("[k 36]\t\tGuitar Cutting
// Noise") as the published XG script of 1999 writes them (the Frinika
// project's src/patchnames/XG.txt, with CP300.txt and SW1000.txt).
namespace tavrin::testing {

struct ScriptKey {
    unsigned key = 0;  // 0 to 127
    std::string name;  // in UTF-8
};

struct ScriptProgram {
    unsigned level = 0;
    unsigned programChange = 0;
    unsigned msb = 0;
    unsigned lsb = 0;
    std::string name;  // in UTF-8, decoded from code page 1252
    std::vector<ScriptKey> keys;  // the "[k N]" lines after it, in their order
};

struct ScriptGroup {
    unsigned level = 0;
    std::string name;
    std::vector<ScriptProgram> programs;  // the programs defined while it was the last group
};

struct ScriptMode {
    std::string name;
    std::optional<unsigned> channel;  // "[mode%n]"; none for the mode of every channel
    std::vector<ScriptProgram> rootPrograms;
    std::vector<ScriptGroup> groups;
};

struct PatchScript {
    std::map<std::string, std::string> header;  // "device name" -> its text
    std::vector<std::string> settings;          // "bank: do send msb first"
    std::vector<std::string> comments;
    std::vector<ScriptMode> modes;
    std::vector<std::string> problems;          // one per fault, with its line; none if good
};

PatchScript readPatchScript(const std::string& bytes);

// The UTF-8 text of code page 1252 bytes; "\uFFFD" for a byte the code page
// leaves without a character.
std::string cp1252Text(const std::string& bytes);

}  // namespace tavrin::testing
