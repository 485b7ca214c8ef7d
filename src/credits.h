#pragma once

#include <string_view>

// The texts in which the converter names its makers, on the console and in
// every file it writes. They point to the project's README rather than to
// any person or address.
namespace tavrin::credits {

// Console banner, lines 1 and 2; the second is indented by 14 blanks.
constexpr std::string_view kBannerTitle =
    "Tavrin Version 1.0  (c) 2026 the Tavrin developers, MIT License";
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
