#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace tavrin {

// Where a run of tavrin-export reports: one line at a time, without its end.
class ExportReports {
public:
    virtual ~ExportReports() = default;
    // Standard output: the files written, help, version. Fails when the
    // line did not reach its destination.
    virtual Status output(std::string_view line) = 0;
    // Standard error: one line per problem.
    virtual void problem(std::string_view line) = 0;
};

constexpr int kExportDone = 0;        // every file was written
constexpr int kExportBankFailed = 1;  // some bank gave no file, or not all of its files
constexpr int kExportUsage = 2;       // the command line was wrong

// The whole run for the arguments after the program's name: finds each bank
// as tavrin does (with or without ".pcg", letters in any case in every
// directory), or every bank of a directory, converts it and writes its
// files atomically, beside the bank or into the output directory. A bank
// that fails is reported and the run goes on with the next. Returns the
// exit status.
int runExport(std::span<const std::string> arguments, FileSystem& files, Clock& clock,
              ExportReports& reports);

}  // namespace tavrin
