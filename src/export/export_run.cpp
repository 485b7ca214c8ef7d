#include "export/export_run.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <vector>

#include "bank/memory_bank_file.h"
#include "convert/convert_bank.h"
#include "convert/date_text.h"
#include "export/command_line.h"
#include "paths/ascii_case.h"
#include "paths/path_components.h"
#include "paths/path_finder.h"

namespace tavrin {
namespace {

constexpr std::string_view kProgram = "tavrin-export";
constexpr std::string_view kExtension = ".PCG";

bool endsWithExtension(std::string_view name) {
    if (name.size() < kExtension.size()) return false;
    const std::string_view end = name.substr(name.size() - kExtension.size());
    return std::equal(end.begin(), end.end(), kExtension.begin(),
                      [](char a, char b) { return asciiUpper(a) == b; });
}

// Why a file operation failed, in plain words.
std::string reason(const Failure& failure, FileRole role) {
    switch (failure.message) {
    case FailureMessage::BadFileName: return "the name is too long or not allowed";
    case FailureMessage::PathNotFound: return "no such directory";
    case FailureMessage::DeviceUnavailable: return "the device is not available";
    case FailureMessage::PermissionDenied: return "the disk is read-only or the file is in use";
    case FailureMessage::AccessError:
        return role == FileRole::Bank ? "not a regular file, or no permission to read it"
                                      : "no permission, or the file is read-only";
    case FailureMessage::TooManyFiles: return "too many open files";
    case FailureMessage::DiskFull: return "the disk is full";
    case FailureMessage::DiskNotReady: return "no disk in the drive";
    case FailureMessage::DiskMediaError: return "the disk is not usable";
    case FailureMessage::DeviceIoError: return "input/output error";
    case FailureMessage::OutOfMemory: return "out of memory";
    }
    return "unknown failure";
}

// directory/name; name alone in the current directory, and "C:name" in
// the current directory of a drive.
std::string joined(const std::string& directory, std::string_view name, bool driveDesignators) {
    std::string path = directory;
    const bool bareDrive = driveDesignatorLength(path, driveDesignators) == path.size();
    if (!path.empty() && !isPathSeparator(path.back()) && !bareDrive) path += '/';
    return path + std::string(name);
}

// What went wrong with a bank, as the line that tells it; none when every
// file of the bank was written.
using Problem = std::optional<std::string>;

std::string problem(std::string_view bank, std::string_view what) {
    return std::string(bank) + ": " + std::string(what);
}

// A bank found and opened: the path with each component as it is on disk.
struct OpenBank {
    std::string path;
    std::unique_ptr<InputFile> file;
};

class ExportRun {
public:
    ExportRun(FileSystem& files, const ExportOptions& options, std::string date,
              ExportReports& reports)
        : files_(files), options_(options), date_(std::move(date)), reports_(reports) {}

    // Converts one bank, telling each file written as it goes.
    Problem convert(const std::string& argument);

private:
    Problem locate(const std::string& argument, OpenBank& bank);
    Problem read(const OpenBank& bank, std::vector<std::uint8_t>& bytes);
    Problem write(const std::string& bankPath, const std::string& target, const std::string& bytes);
    bool isDirectory(const std::string& path);

    FileSystem& files_;
    const ExportOptions& options_;
    std::string date_;
    ExportReports& reports_;
    std::set<std::string> written_;  // every file written in this run
};

bool ExportRun::isDirectory(const std::string& path) {
    std::vector<std::string> names;
    bool listed = false;
    return files_.listDirectory(path, names, listed).ok() && listed;
}

// The bank is named with or without ".pcg": "bank" is bank.pcg where there
// is one, else a file named bank itself.
Problem ExportRun::locate(const std::string& argument, OpenBank& bank) {
    std::vector<std::string> candidates;
    if (!endsWithExtension(argument)) candidates.push_back(argument + ".pcg");
    candidates.push_back(argument);
    for (const std::string& candidate : candidates) {
        FoundPaths paths;
        Status status = findPaths(files_, candidate, candidate, paths);
        if (!status.ok()) {
            // A directory of the path that is not there: no such bank.
            if (status.failure().message == FailureMessage::PathNotFound) continue;
            return problem(argument, "cannot look for it: " + reason(status.failure(), FileRole::Bank));
        }
        if (!paths.bankFound) continue;
        status = files_.openForReading(paths.bank, bank.file);
        if (!status.ok()) {
            if (isDirectory(paths.bank)) return problem(paths.bank, "a directory, not a bank file");
            return problem(paths.bank, "cannot open it: " + reason(status.failure(), FileRole::Bank));
        }
        if (bank.file == nullptr) continue;
        bank.path = paths.bank;
        return std::nullopt;
    }
    if (isDirectory(argument)) return problem(argument, "a directory, not a bank file");
    return problem(argument, "no such bank file");
}

// Reads the places of the bank that a conversion needs, however large the file.
Problem ExportRun::read(const OpenBank& bank, std::vector<std::uint8_t>& bytes) {
    bytes.assign(static_cast<std::size_t>(std::min(bank.file->length(), kBankExtent)), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t got = 0;
        const Status status =
            bank.file->readAt(done, std::span(bytes).subspan(done), got);
        if (!status.ok())
            return problem(bank.path, "cannot read it: " + reason(status.failure(), FileRole::Bank));
        if (got == 0) break;  // the file became shorter since it was opened
        done += std::min(got, bytes.size() - done);
    }
    bytes.resize(done);
    const Status status = bank.file->close();
    if (!status.ok())
        return problem(bank.path, "cannot read it: " + reason(status.failure(), FileRole::Bank));
    return std::nullopt;
}

// Writes a file under a temporary name and puts it in the target's place
// only when it is complete and on the disk: a failure leaves no file behind
// and an old file as it was.
Problem ExportRun::write(const std::string& bankPath, const std::string& target,
                      const std::string& bytes) {
    const auto failed = [&](const Status& status) -> Problem {
        std::string why = reason(status.failure(), FileRole::Output);
        if (status.failure().message == FailureMessage::AccessError && isDirectory(target))
            why = "it is a directory";
        return problem(bankPath, "cannot write " + target + ": " + why);
    };
    Status status = files_.checkReplaceable(target);
    if (!status.ok()) return failed(status);
    std::unique_ptr<OutputFile> file;
    status = files_.createOutput(target, file);
    if (!status.ok()) return failed(status);
    // Each step only once the one before it succeeded.
    status = file->write(bytes);
    if (status.ok()) status = file->sync();
    if (status.ok()) status = file->close();
    if (status.ok()) status = file->replaceTarget();
    if (status.ok()) status = file->syncDirectory();
    if (!status.ok()) return failed(status);
    written_.insert(target);
    if (options_.verbosity != Verbosity::Quiet) reports_.output(target);
    return std::nullopt;
}

Problem ExportRun::convert(const std::string& argument) {
    OpenBank bank;
    if (Problem failed = locate(argument, bank)) return failed;
    if (options_.verbosity == Verbosity::Verbose) reports_.output("reading " + bank.path);
    if (bank.file->length() == 0) return problem(bank.path, "the bank file is empty");
    std::vector<std::uint8_t> bytes;
    if (Problem failed = read(bank, bytes)) return failed;

    // The stem: the bank file's name as it is on disk, without ".pcg".
    const std::string_view onDisk = pathComponents(bank.path).back();
    std::string_view stem = onDisk;
    if (endsWithExtension(onDisk) && onDisk.size() > kExtension.size())
        stem.remove_suffix(kExtension.size());

    const Conversion conversion = convertBank(bytes, stem, options_.formats, date_);
    if (conversion.problem == BankProblem::Empty) return problem(bank.path, "the bank file is empty");
    if (conversion.problem == BankProblem::WrongKind) {
        return problem(bank.path,
                       "not a Korg X3 bank file (it begins with " + fileKindText(bytes) + ")");
    }

    const std::string directory =
        options_.outputDirectory ? *options_.outputDirectory
                                 : bank.path.substr(0, bank.path.size() - onDisk.size());
    std::vector<std::string> targets;
    for (const ConvertedFile& file : conversion.files) {
        targets.push_back(joined(directory, file.name, files_.hasDriveDesignators()));
        if (written_.count(targets.back()) != 0) {
            return problem(bank.path,
                           "not converted: " + targets.back() + " was already written in this run");
        }
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (Problem failed = write(bank.path, targets[i], conversion.files[i].bytes)) return failed;
    }
    return std::nullopt;
}

}  // namespace

int runExport(std::span<const std::string> arguments, FileSystem& files, Clock& clock,
              ExportReports& reports) {
    const auto lines = [&](const std::string& text) {
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            reports.output(std::string_view(text).substr(start, end - start));
    };
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
    case CommandAction::Help: lines(helpText()); return kExportDone;
    case CommandAction::Version: lines(versionText()); return kExportDone;
    case CommandAction::UsageError:
        reports.problem(std::string(kProgram) + ": " + line.problem + " (see " +
                        std::string(kProgram) + " --help)");
        return kExportUsage;
    case CommandAction::Convert: break;
    }

    ExportRun run(files, line.options, dateText(runDate(clock)), reports);
    // Every problem is told here, one line each.
    std::size_t failed = 0;
    for (const std::string& argument : line.options.banks) {
        Problem bankProblem;
        try {
            bankProblem = run.convert(argument);
        } catch (const std::bad_alloc&) {
            bankProblem = problem(argument, "out of memory");
        }
        if (bankProblem) {
            reports.problem(*bankProblem);
            ++failed;
        }
    }
    if (line.options.verbosity == Verbosity::Verbose) {
        const std::size_t banks = line.options.banks.size();
        reports.output(std::to_string(banks - failed) + " of " + std::to_string(banks) +
                       (banks == 1 ? " bank" : " banks") + " converted");
    }
    return failed == 0 ? kExportDone : kExportBankFailed;
}

}  // namespace tavrin
