#pragma once

#include <span>
#include <string_view>

namespace tavrin {

// A MIDI control change number and the name MIDI 1.0 gives it.
struct ControllerName {
    unsigned number;
    std::string_view name;
};

// The controllers that MIDI 1.0 names, in ascending order of number.
std::span<const ControllerName> controllerNames();

}  // namespace tavrin
