#pragma once

#include <string_view>

// The texts in which the converter names its makers, on the console and in
// every file it writes. They point to the project's README rather than to
// any person or address.
namespace tavrin::credits {

// The program and its version, as the console names them: first in the
// banner's title line, and in front of the output path of a conversion.
constexpr std::string_view kProgramVersion = "Tavrin Version 1.0";

// Console banner: the rest of line 1 after kProgramVersion, and line 2,
// indented by 14 blanks.
constexpr std::string_view kBannerCredit = "  (c) 2026 the Tavrin developers, MIT License";
constexpr std::string_view kBannerContact =
    "              Questions and news: see the README of the Tavrin project";

// Lines 1, 2 and 5 of the header of every .ins file.
constexpr std::string_view kHeaderCredit =
    "; Tavrin by the Tavrin developers. Copyright (c) 2026, MIT License.";
constexpr std::string_view kHeaderContact =
    "; Ver 1.0          Questions: see the README of the Tavrin project";
constexpr std::string_view kHeaderArchive =
    ";     Check out the Tavrin example banks at the Tavrin project's repository in examples/";

}  // namespace tavrin::credits
