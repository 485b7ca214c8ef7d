#pragma once

#include <string>
#include <string_view>

// The characters of a patch name script. Cubase reads a script one command
// to a line, its text running to the end of the line, and the scripts it
// ships are Windows text in code page 1252. So a text for a script holds no
// control character, no bracket that could be read as the start or end of
// a command, and only characters that code page 1252 has.
namespace tavrin {

// The UTF-8 text as a script writes it, in code page 1252: a control
// character becomes a blank, "[" and "]" become "(" and ")", a character
// beyond the code page (or a byte that is not UTF-8) becomes "?".
std::string scriptText(std::string_view utf8);

}  // namespace tavrin
