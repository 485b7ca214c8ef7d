#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert_bank.h"

// The command line of tavrin-export, in the conventions of today's tools:
// options first or among the banks, short options bundled ("-qv") and with
// their value attached or apart ("-fmidnam", "-f midnam"), long options with
// "=" or apart ("--format=ins", "--format ins"), and "--" to end the options.
namespace tavrin {

enum class Verbosity { Quiet, Normal, Verbose };

struct ExportOptions {
    OutputFormats formats;                      // a MIDI Name Document when none is chosen
    std::optional<std::string> outputDirectory; // beside each bank when none is given
    Verbosity verbosity = Verbosity::Normal;
    bool recursive = false;  // a directory's subdirectories too
    std::vector<std::string> banks;
};

enum class CommandAction { Convert, Help, Version, UsageError };

struct CommandLine {
    CommandAction action = CommandAction::Convert;
    ExportOptions options;
    std::string problem;  // for a usage error: what is wrong, in plain words
};

// The arguments after the program's name.
CommandLine parseCommandLine(std::span<const std::string> arguments);

// The text of --help and of --version, lines ended by "\n".
std::string helpText();
std::string versionText();

}  // namespace tavrin
