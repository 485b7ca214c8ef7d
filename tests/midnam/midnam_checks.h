#pragma once

#include <optional>
#include <string>
#include <vector>

// Checks of a MIDI Name Document against the MIDI Name Document 1.0 DTD
// (MIDINameDocument10.dtd with the MIDIEvents10.dtd it includes): every
// element's children in the order and number its content model allows,
// every required attribute there and no undeclared one, enumerated values
// among their choices, NMTOKEN values well formed; and what the DTD says
// only in words: program changes, note and controller numbers and bank
// select values 0 to 127, channels 1 to 16, and every name that one element
// uses (UsesNoteNameList, UsesControlNameList, UsesPatchNameList,
// ChannelNameSetAssign) naming one that the document defines.
namespace tavrin::testing {

// One text per problem; none for a good document.
std::vector<std::string> midnamProblems(const std::string& document);

// What libxml2's xmllint says of the document when it does not parse it
// cleanly: empty when it does. Nothing when this build has no xmllint.
std::optional<std::string> xmllintComplaint(const std::string& document);

}  // namespace tavrin::testing
