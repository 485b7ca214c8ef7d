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

inline const std::string kBanner =
    std::string(credits::kBannerTitle) + "\n" + std::string(credits::kBannerContact) + "\n" +
    "This program creates CakeWalk Pro 3.0 .ins files for Korg X3.pcg files.\n";
inline const std::string kUsage = "usage Kelmor filename \n" + kBanner;
inline const std::string kMissing =
    "Sorry - I couldent find that file. (.pcg is assumed)\n\a" + kBanner;
inline const std::string kConverted =
    "Now Processing Patches..Done.\n"
    "Now Processing Drums....Done.\n";

inline std::string making(const std::string& path) {
    return "Tavrin Version 1.0 now Making " + path + "\n";
}

inline std::string report(const std::string& message, const std::string& location) {
    return "\n" + message + " in module TAVRIN   at address " + location + "\n";
}

inline std::string wrongKind(const std::string& output, const std::string& fileKind) {
    return making(output) + "Now Processing PatchesFile type: " + fileKind +
           "\nI only know how to handle Korg5 files. Sorry.\n";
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
