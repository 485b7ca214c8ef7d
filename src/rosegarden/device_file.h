#pragma once

#include <string>
#include <string_view>

#include "bank/bank_image.h"

// Rosegarden's device files (".rgd"): the XML of a studio with one MIDI
// device, as Rosegarden writes it when it exports a device and as the
// device files it carries in its library folder hold them, which its device
// manager imports. Rosegarden reads them gzip-compressed, as it writes
// them, or as plain XML.
namespace tavrin {

// The device "X3 <stem>": a bank for each bank of sequencerNames, with its
// bank select values and each program by its program change; a bank all of
// whose programs are drum kits (the ROM drum kits) marked as percussion;
// each program that plays a kit of the bank's note name lists naming that
// key mapping, and a key mapping for each list, with the keys it names.
// stem: the bank file's name without ".pcg", as the system gave it.
// author: the program that made the file, as the device's librarian.
// parts: what the bank's source held (without kits, only the GM kits).
std::string rosegardenDevice(const BankImage& image, std::string_view stem,
                             std::string_view author, const BankParts& parts = {});

// The device "X3 <stem> Combi" with the banks "Combi A" and "Combi B": a
// device of its own, as the combinations share their bank select values
// with banks A and B and the workstation tells them apart only by its mode.
std::string rosegardenCombinationDevice(const BankImage& image, std::string_view stem,
                                        std::string_view author);

}  // namespace tavrin
