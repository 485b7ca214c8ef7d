#pragma once

#include <optional>
#include <string>
#include <vector>

#include "credits.h"
#include "support/run_program.h"
#include "support/scratch_directory.h"

// Running the built program in a scratch directory, and the console texts
// it prints, for the end-to-end tests.
namespace tavrin::cli {

// Console lines end as the system's do: CR LF on Windows.
#ifdef _WIN32
inline const std::string kLineEnd = "\r\n";
#else
inline const std::string kLineEnd = "\n";
#endif

inline const std::string kBanner =
    std::string(credits::kProgramVersion) + std::string(credits::kBannerCredit) + kLineEnd + std::string(credits::kBannerContact) +
    kLineEnd + "This program creates CakeWalk Pro 3.0 .ins files for Korg X3.pcg files." + kLineEnd;
inline const std::string kUsage = "usage Kelmor filename " + kLineEnd + kBanner;
inline const std::string kMissing =
    "Sorry - I couldent find that file. (.pcg is assumed)" + kLineEnd + "\a" + kBanner;
inline const std::string kConverted = "Now Processing Patches..Done." + kLineEnd +
                                      "Now Processing Drums....Done." + kLineEnd;

// The first line of a conversion; a path of more than 50 bytes does not fit
// after the 30 columns of its text and goes on a line of its own.
inline std::string making(const std::string& path) {
    return "Tavrin Version 1.0 now Making " + (path.size() > 50 ? kLineEnd : "") + path + kLineEnd;
}

inline std::string report(const std::string& message, const std::string& location) {
    return kLineEnd + message + " in module TAVRIN   at address " + location + kLineEnd;
}

inline std::string wrongKind(const std::string& output, const std::string& fileKind) {
    return making(output) + "Now Processing PatchesFile type: " + fileKind + kLineEnd +
           "I only know how to handle Korg5 files. Sorry." + kLineEnd;
}

// Runs the converter in dir, on a fixed date.
inline testing::ProgramResult convert(const testing::ScratchDirectory& dir,
                                      std::vector<std::string> arguments,
                                      std::optional<unsigned long> fileSizeLimit = std::nullopt) {
    testing::ProgramRun run;
    run.arguments = std::move(arguments);
    run.directory = dir.path();
    run.environment = {"SOURCE_DATE_EPOCH=794534400"};
    run.fileSizeLimit = fileSizeLimit;
    return testing::runProgram(TAVRIN_PROGRAM, run);
}

}  // namespace tavrin::cli
