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
#include "sysex/dump_reader.h"

namespace tavrin {
namespace {

constexpr std::string_view kProgram = "tavrin-export";

// The endings of the files a bank lives in, in the order a BANK named
// without one is looked for: the bank file first, then its dumps.
constexpr std::string_view kBankFile = ".pcg";
constexpr std::string_view kExtensions[] = {kBankFile, ".syx", ".mid", ".exl"};

// A dump is read whole, up to this size: a bank's three dumps take some
// 71 KB, so anything larger is some other MIDI file.
constexpr std::uint64_t kLargestDump = 16u << 20;

bool endsWith(std::string_view name, std::string_view extension) {
    if (name.size() < extension.size()) return false;
    const std::string_view end = name.substr(name.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(),
                      [](char a, char b) { return asciiUpper(a) == asciiUpper(b); });
}

// The length of the bank ending a name has, in any case of its letters;
// 0 for none, and for a name that is nothing but the ending.
std::size_t bankExtensionLength(std::string_view name) {
    for (const std::string_view extension : kExtensions) {
        if (name.size() > extension.size() && endsWith(name, extension)) return extension.size();
    }
    return 0;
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

// A line of the report with the control characters of a path (a line
// feed in a file name) made visible as \xhh, so that each report stays
// one line whatever the names hold.
std::string visible(std::string_view line) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(line.size());
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

// What went wrong with a bank, as the line that tells it; none when every
// file of the bank was written.
using Problem = std::optional<std::string>;

std::string problem(std::string_view bank, std::string_view what) {
    return std::string(bank) + ": " + std::string(what);
}

// What a BANK argument names: a bank file, found and opened, with each
// component of its path as it is on disk; or a directory of banks.
struct Located {
    std::string path;
    std::unique_ptr<InputFile> file;  // empty for a directory
};

class ExportRun {
public:
    ExportRun(FileSystem& files, const ExportOptions& options, std::string date,
              ExportReports& reports)
        : files_(files), options_(options), date_(std::move(date)), reports_(reports) {}

    // Makes the output directory and its missing parents.
    Problem prepareOutputDirectory();

    // Converts the banks an argument names: one bank file, or every bank
    // file of a directory. Tells each file written and each problem.
    void convertArgument(const std::string& argument);

    std::size_t banks() const { return banks_; }
    std::size_t failed() const { return failed_; }
    // The first failure to write to standard output, if any.
    const std::optional<Failure>& outputFailure() const { return outputFailure_; }

    void output(std::string_view line);
    void report(const std::string& line);
    // Counts a bank, and tells its problem if it has one.
    void tell(Problem bankProblem);

private:
    Problem locate(const std::string& argument, Located& found);
    Problem convertFile(const std::string& bankPath, InputFile& file);
    void convertDirectory(const std::string& argument, const std::string& directory);
    bool convertDirectoryBanks(const std::string& directory, std::vector<FileIdentity>& visiting);
    Problem read(const std::string& bankPath, InputFile& file, std::vector<std::uint8_t>& bytes);
    Problem write(const std::string& bankPath, const std::string& target, const std::string& bytes);
    bool isDirectory(const std::string& path);
    bool alreadyWritten(const std::string& target);

    FileSystem& files_;
    const ExportOptions& options_;
    std::string date_;
    ExportReports& reports_;
    std::set<std::string> writtenNames_;       // every file written in this run
    std::set<FileIdentity> writtenFiles_;      // and the files those names lead to
    std::size_t banks_ = 0;
    std::size_t failed_ = 0;
    std::optional<Failure> outputFailure_;
};

void ExportRun::output(std::string_view line) {
    const Status status = reports_.output(visible(line));
    if (!status.ok() && !outputFailure_) outputFailure_ = status.failure();
}

void ExportRun::report(const std::string& line) { reports_.problem(visible(line)); }

bool ExportRun::isDirectory(const std::string& path) {
    std::vector<std::string> names;
    bool listed = false;
    return files_.listDirectory(path, names, listed).ok() && listed;
}

// A target written before in this run, under this name or, on a file
// system that folds case or knows other names for a file, under another.
bool ExportRun::alreadyWritten(const std::string& target) {
    if (writtenNames_.count(target) != 0) return true;
    if (writtenFiles_.empty()) return false;
    const std::optional<FileIdentity> identity = files_.identify(target);
    return identity && writtenFiles_.count(*identity) != 0;
}

Problem ExportRun::prepareOutputDirectory() {
    if (!options_.outputDirectory) return std::nullopt;
    const std::string& directory = *options_.outputDirectory;
    // Each directory from the top down, "a", "a/b", "a/b/c", after the
    // drive or network share the path starts on, as "mkdir -p" makes them.
    const std::size_t volume = volumeLength(directory, files_.hasDriveDesignators());
    bool madeAny = false;
    for (std::size_t end = volume; end < directory.size();) {
        end = std::find_if(directory.begin() + static_cast<std::ptrdiff_t>(end) + 1, directory.end(),
                           isPathSeparator) -
              directory.begin();
        if (isPathSeparator(directory[end - 1])) continue;  // "a//b", or the root
        bool made = false;
        const Status status = files_.makeDirectory(directory.substr(0, end), made);
        if (!status.ok()) {
            return problem(directory, "cannot make the output directory: " +
                                          reason(status.failure(), FileRole::Output));
        }
        madeAny = madeAny || made;
    }
    if (madeAny && options_.verbosity != Verbosity::Quiet) output("made directory " + directory);
    return std::nullopt;
}

// The bank is named with or without its ending: "bank" is bank.pcg where
// there is such a file, else its dump bank.syx, bank.mid or bank.exl, else
// bank itself: a file, or a directory of banks.
Problem ExportRun::locate(const std::string& argument, Located& found) {
    std::vector<std::string> candidates;
    if (bankExtensionLength(pathComponents(argument).back()) == 0) {
        for (const std::string_view extension : kExtensions)
            candidates.push_back(argument + std::string(extension));
    }
    candidates.push_back(argument);
    std::string directoryFound;  // a directory of a candidate's name
    for (const std::string& candidate : candidates) {
        FoundPaths paths;
        Status status = findPaths(files_, candidate, candidate, paths);
        if (!status.ok()) {
            // A directory of the path that is not there: no such bank.
            if (status.failure().message == FailureMessage::PathNotFound) continue;
            return problem(argument, "cannot look for it: " + reason(status.failure(), FileRole::Bank));
        }
        if (!paths.bankFound) continue;
        status = files_.openForReading(paths.bank, found.file);
        if (!status.ok()) {
            // A directory named like a bank file hides no file of the plain name.
            if (isDirectory(paths.bank)) {
                if (directoryFound.empty()) directoryFound = paths.bank;
                continue;
            }
            return problem(paths.bank, "cannot open it: " + reason(status.failure(), FileRole::Bank));
        }
        if (found.file == nullptr) continue;
        found.path = paths.bank;
        return std::nullopt;
    }
    // The argument itself is a directory: its banks are converted.
    if (isDirectory(argument)) {
        found.path = argument;
        return std::nullopt;
    }
    if (!directoryFound.empty()) return problem(directoryFound, "a directory, not a bank file");
    return problem(argument, "no such bank file");
}

// Reads the places of a bank file that a conversion needs, however large
// the file; a dump, told by its first bytes, whole.
Problem ExportRun::read(const std::string& bankPath, InputFile& file,
                        std::vector<std::uint8_t>& bytes) {
    const auto readUpTo = [&](std::uint64_t size) -> Problem {
        const std::size_t start = bytes.size();
        bytes.resize(static_cast<std::size_t>(std::min(file.length(), size)), 0);
        std::size_t done = start;
        while (done < bytes.size()) {
            std::size_t got = 0;
            const Status status = file.readAt(done, std::span(bytes).subspan(done), got);
            if (!status.ok())
                return problem(bankPath, "cannot read it: " + reason(status.failure(), FileRole::Bank));
            if (got == 0) break;  // the file became shorter since it was opened
            done += std::min(got, bytes.size() - done);
        }
        bytes.resize(done);
        return std::nullopt;
    };
    bytes.clear();
    if (Problem failed = readUpTo(kBankExtent)) return failed;
    if (isDump(bytes) && file.length() > bytes.size()) {
        if (file.length() > kLargestDump) {
            return problem(bankPath, "too large for a dump of a bank (" + groupedNumber(file.length()) +
                                         " bytes; a bank's dumps take some 71,000)");
        }
        if (Problem failed = readUpTo(file.length())) return failed;
    }
    const Status status = file.close();
    if (!status.ok())
        return problem(bankPath, "cannot read it: " + reason(status.failure(), FileRole::Bank));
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
    writtenNames_.insert(target);
    if (const std::optional<FileIdentity> identity = files_.identify(target))
        writtenFiles_.insert(*identity);
    if (options_.verbosity != Verbosity::Quiet) output(target);
    return std::nullopt;
}

Problem ExportRun::convertFile(const std::string& bankPath, InputFile& file) {
    if (options_.verbosity == Verbosity::Verbose) output("reading " + bankPath);
    if (file.length() == 0) return problem(bankPath, "the bank file is empty");
    std::vector<std::uint8_t> bytes;
    if (Problem failed = read(bankPath, file, bytes)) return failed;

    // The stem: the file's name as it is on disk, without its ending.
    const std::string_view onDisk = pathComponents(bankPath).back();
    std::string_view stem = onDisk;
    stem.remove_suffix(bankExtensionLength(onDisk));

    const Conversion conversion = convertBank(bytes, stem, options_.formats, date_);
    if (conversion.problem == BankProblem::Empty) return problem(bankPath, "the bank file is empty");
    if (conversion.problem == BankProblem::WrongKind) {
        return problem(bankPath,
                       "not a Korg X3 bank file (it begins with " + fileKindText(bytes) + ")");
    }
    if (options_.verbosity != Verbosity::Quiet) {
        for (const std::string& notice : conversion.notices) report(problem(bankPath, notice));
    }
    if (conversion.problem == BankProblem::BadDump) return problem(bankPath, conversion.dumpProblem);

    const std::string directory = options_.outputDirectory
                                      ? *options_.outputDirectory
                                      : bankPath.substr(0, bankPath.size() - onDisk.size());
    std::vector<std::string> targets;
    for (const ConvertedFile& converted : conversion.files) {
        targets.push_back(joined(directory, converted.name, files_.hasDriveDesignators()));
        if (alreadyWritten(targets.back())) {
            return problem(bankPath,
                           "not converted: " + targets.back() + " was already written in this run");
        }
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (Problem failed = write(bankPath, targets[i], conversion.files[i].bytes)) return failed;
    }
    if (options_.verbosity == Verbosity::Verbose) {
        for (const std::string& note : conversion.drumKitNotes) output(note);
    }
    return std::nullopt;
}

void ExportRun::tell(Problem bankProblem) {
    ++banks_;
    if (bankProblem) {
        report(*bankProblem);
        ++failed_;
    }
}

// The bank files directly in a directory, in byte order of their names,
// and with --recursive those of its subdirectories, each where it comes in
// that order. Tells whether any bank file was found.
bool ExportRun::convertDirectoryBanks(const std::string& directory,
                                      std::vector<FileIdentity>& visiting) {
    std::vector<std::string> names;
    bool listed = false;
    const Status status = files_.listDirectory(directory, names, listed);
    if (!status.ok() || !listed) {
        tell(problem(directory, "cannot list it: " +
                                    (status.ok() ? std::string("no permission to read it")
                                                 : reason(status.failure(), FileRole::Bank))));
        return true;
    }
    std::sort(names.begin(), names.end());
    bool found = false;
    for (const std::string& name : names) {
        const std::string path = joined(directory, name, files_.hasDriveDesignators());
        if (options_.recursive && isDirectory(path)) {
            // A link back to a directory being listed would never end.
            const std::optional<FileIdentity> identity = files_.identify(path);
            if (identity && std::find(visiting.begin(), visiting.end(), *identity) != visiting.end())
                continue;
            if (identity) visiting.push_back(*identity);
            found = convertDirectoryBanks(path, visiting) || found;
            if (identity) visiting.pop_back();
            continue;
        }
        const std::size_t extension = bankExtensionLength(name);
        if (extension == 0) continue;
        // A bank file wins over a dump of the same name.
        if (!endsWith(name, kBankFile)) {
            const std::string_view stem = std::string_view(name).substr(0, name.size() - extension);
            const bool bankFileToo = std::any_of(names.begin(), names.end(), [&](const std::string& other) {
                return other.size() == stem.size() + kBankFile.size() && endsWith(other, kBankFile) &&
                       bankExtensionLength(other) != 0 &&
                       std::equal(stem.begin(), stem.end(), other.begin(),
                                  [](char a, char b) { return asciiUpper(a) == asciiUpper(b); });
            });
            if (bankFileToo) continue;
        }
        std::unique_ptr<InputFile> file;
        Problem bankProblem;
        const Status opened = files_.openForReading(path, file);
        if (!opened.ok()) {
            if (isDirectory(path)) continue;  // a directory named like a bank file
            bankProblem = problem(path, "cannot open it: " + reason(opened.failure(), FileRole::Bank));
        } else if (file == nullptr) {
            continue;  // gone since the listing
        } else {
            bankProblem = convertFile(path, *file);
        }
        found = true;
        tell(std::move(bankProblem));
    }
    return found;
}

void ExportRun::convertDirectory(const std::string& argument, const std::string& directory) {
    std::vector<FileIdentity> visiting;
    if (const std::optional<FileIdentity> identity = files_.identify(directory))
        visiting.push_back(*identity);
    if (!convertDirectoryBanks(directory, visiting)) {
        tell(problem(argument, options_.recursive ? "no bank file in this directory or below"
                                                  : "no bank file in this directory"));
    }
}

void ExportRun::convertArgument(const std::string& argument) {
    Located found;
    if (Problem failed = locate(argument, found)) return tell(std::move(failed));
    if (found.file == nullptr) return convertDirectory(argument, found.path);
    tell(convertFile(found.path, *found.file));
}

}  // namespace

int runExport(std::span<const std::string> arguments, FileSystem& files, Clock& clock,
              ExportReports& reports) {
    std::optional<Failure> outputFailure;
    const auto lines = [&](const std::string& text) {
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const Status status = reports.output(std::string_view(text).substr(start, end - start));
            if (!status.ok() && !outputFailure) outputFailure = status.failure();
        }
    };
    // Output that did not reach its destination is a failure of the run,
    // told on standard error as the tools of today tell it.
    const auto ended = [&](int status, int failedOutputStatus) {
        if (!outputFailure) return status;
        reports.problem(std::string(kProgram) + ": cannot write to standard output: " +
                        reason(*outputFailure, FileRole::Output));
        return std::max(status, failedOutputStatus);
    };
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
    case CommandAction::Help: lines(helpText()); return ended(kExportDone, kExportUsage);
    case CommandAction::Version: lines(versionText()); return ended(kExportDone, kExportUsage);
    case CommandAction::UsageError:
        reports.problem(std::string(kProgram) + ": " + line.problem + " (see " +
                        std::string(kProgram) + " --help)");
        return kExportUsage;
    case CommandAction::Convert: break;
    }

    ExportRun run(files, line.options, dateText(runDate(clock)), reports);
    if (Problem failed = run.prepareOutputDirectory()) {
        run.report(*failed);
        return kExportBankFailed;
    }
    // Every problem is told as it arises, one line each.
    for (const std::string& argument : line.options.banks) {
        try {
            run.convertArgument(argument);
        } catch (const std::bad_alloc&) {
            run.tell(problem(argument, "out of memory"));
        }
    }
    if (line.options.verbosity == Verbosity::Verbose) {
        const std::size_t banks = run.banks();
        run.output(std::to_string(banks - run.failed()) + " of " + std::to_string(banks) +
                   (banks == 1 ? " bank" : " banks") + " converted");
    }
    outputFailure = run.outputFailure();
    return ended(run.failed() == 0 ? kExportDone : kExportBankFailed, kExportBankFailed);
}

}  // namespace tavrin
