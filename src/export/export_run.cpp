#include "export/export_run.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "bank/memory_bank_file.h"
#include "convert/convert_bank.h"
#include "convert/date_text.h"
#include "convert/format_files.h"
#include "export/command_line.h"
#include "export/written_files.h"
#include "paths/ascii_case.h"
#include "paths/path_components.h"
#include "paths/path_finder.h"
#include "platform/worker_pool.h"
#include "sysex/dump_reader.h"

namespace tavrin {
namespace {

constexpr std::string_view kProgram = "tavrin-export";

// The endings of the files a bank lives in, in the order a BANK named
// without one is looked for: the bank file first, then its dumps.
constexpr std::string_view kBankFile = ".pcg";
constexpr std::string_view kExtensions[] = {kBankFile, ".syx", ".mid", ".exl"};

// Banks are written in batches: each bank's files under temporary names,
// then every file of the batch synced, the syncs all waiting at once, then
// each put in place in the banks' order, and each directory written to
// synced once for the batch. So one batch's banks are held at a time,
// whatever their number: with every format, some 600 files open from their
// writing to their sync. Fewer banks make a batch where the process may not
// open that many files (see banksPerBatch). The steps of one batch do not
// overlap those of the next:
// syncing files while others are made, or freeing the files replaced while
// others are made, slows both on the disks of today.
constexpr std::size_t kBanksPerBatch = 32;

// Files a run keeps open besides those of a batch: the standard streams, a
// bank being read, directories being listed or synced.
constexpr std::size_t kOtherOpenFiles = 32;

// As many banks a batch as the files the process may open allow, up to
// kBanksPerBatch, and one at least.
std::size_t banksPerBatch(std::size_t openFilesAllowed, const OutputFormats& formats) {
    const std::size_t files = std::max<std::size_t>(mostFilesPerBank(formats), 1);
    const std::size_t free = openFilesAllowed > kOtherOpenFiles ? openFilesAllowed - kOtherOpenFiles : 0;
    return std::clamp<std::size_t>(free / files, 1, kBanksPerBatch);
}

// The threads that sync files and let go of them: the disk has as many
// syncs at once as there are threads.
constexpr unsigned kMostWriters = 32;

// The threads that convert banks and write their files under temporary
// names. Fewer: a bank's files take some 500 KB until they are written, and
// each thread keeps the memory it took, so they bound what a run takes.
constexpr unsigned kMostConverters = 6;

bool endsWith(std::string_view name, std::string_view extension) {
    return name.size() >= extension.size() &&
           sameIgnoringCase(name.substr(name.size() - extension.size()), extension);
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

// A line of the report, held until its bank is finished, so that the lines
// come in the order of the banks however their writes overlap.
struct HeldLine {
    bool problem;  // for standard error, else standard output
    std::string text;
};

// One entry of the report, in the order of the run: a bank and the files
// it writes, or a problem of its own (an argument that names no bank).
struct Entry {
    std::size_t argument = 0;
    bool counted = false;         // one of the banks the run counts
    std::vector<HeldLine> lines;  // told before its files: reading, notices
    Problem problem;              // what went wrong, told after the files written

    // The bank, for the thread that converts and writes it.
    std::string bankPath;
    std::vector<std::uint8_t> bytes;
    std::string stem;
    std::string directory;
    bool done = true;  // false while that thread is at work on it

    // What it made: every file's target, the first files written under
    // their temporary names (and then synced and closed, each with its
    // outcome), and what stopped the writing after them.
    std::vector<std::string> targets;
    std::vector<std::unique_ptr<OutputFile>> files;
    std::vector<Status> synced;
    Problem writeProblem;
    bool outOfMemory = false;
    std::vector<std::string> notes;  // the drum kit notes, told after a bank written whole

    std::size_t placed = 0;  // of files, how many took their target's place
};

class ExportRun {
public:
    ExportRun(FileSystem& files, const ExportOptions& options, std::string date,
              std::span<const std::string> arguments, ExportReports& reports)
        : files_(files),
          options_(options),
          date_(std::move(date)),
          arguments_(arguments),
          reports_(reports),
          batchSize_(banksPerBatch(files.openFilesAllowed(), options.formats)),
          converters_(std::min(files.parallelWrites(), kMostConverters)),
          writers_(std::min(files.parallelWrites(), kMostWriters)) {}

    // Makes the output directory and its missing parents.
    Problem prepareOutputDirectory();

    // Converts the banks an argument names: one bank file, or every bank
    // file of a directory. Tells each file written and each problem, once
    // the batch the bank is in is finished.
    void convertArgument(std::size_t argument);

    // Finishes every batch begun, telling what is left to tell.
    void finish();

    std::size_t banks() const { return banks_; }
    std::size_t failed() const { return failed_; }
    // The first failure to write to standard output, if any.
    const std::optional<Failure>& outputFailure() const { return outputFailure_; }

    void output(std::string_view line);
    void report(const std::string& line);
    // Counts a bank, and tells its problem if it has one, in its turn.
    void tell(std::size_t argument, Problem bankProblem);

private:
    Problem locate(const std::string& argument, Located& found);
    void convertFile(const std::string& bankPath, InputFile& file);
    void convertDirectory(const std::string& argument, const std::string& directory);
    bool convertDirectoryBanks(const std::string& directory, std::vector<FileIdentity>& visiting);
    Problem read(const std::string& bankPath, InputFile& file, std::vector<std::uint8_t>& bytes);
    Problem failedWrite(const std::string& bankPath, const std::string& target, const Status& status);
    bool isDirectory(const std::string& path);
    bool alreadyWritten(const std::string& target);

    // Takes an entry in its turn; one with a bank to write is written by a
    // writer meanwhile.
    void add(std::unique_ptr<Entry> entry);
    Entry& begin(std::size_t argument);
    // On a writer: converts the bank and writes its files under temporary names.
    void write(Entry& entry);
    void convertAndWrite(Entry& entry);
    Problem writeTemporary(const std::string& bankPath, const std::string& target,
                           const std::string& bytes, std::unique_ptr<OutputFile>& file);
    // The first entries held, as one batch: their files put in place, the
    // directories synced, their lines told.
    void finishBatch(std::size_t count);
    void syncFiles(const std::vector<Entry*>& batch);
    void letGo(std::unique_ptr<OutputFile>& file);
    void letGo(const std::vector<Entry*>& batch);
    void place(Entry& entry);
    void tellEntry(Entry& entry);

    FileSystem& files_;
    const ExportOptions& options_;
    std::string date_;
    std::span<const std::string> arguments_;
    ExportReports& reports_;
    WrittenFiles written_;                     // every file written in this run
    std::size_t banks_ = 0;
    std::size_t failed_ = 0;
    std::optional<Failure> outputFailure_;
    std::size_t argument_ = 0;                 // the argument being converted
    std::optional<std::size_t> abandoned_;     // an argument given up for want of memory

    std::size_t batchSize_;                    // banks a batch, as the files allowed open permit
    std::deque<std::unique_ptr<Entry>> held_;  // the entries not yet told, in order
    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    std::size_t lettingGo_ = 0;  // files being let go of on the writers
    // Last, so that their threads end before what they work on goes.
    WorkerPool converters_;
    WorkerPool writers_;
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
    if (written_.hasName(target)) return true;
    if (!written_.hasIdentities()) return false;
    const std::optional<FileIdentity> identity = files_.identify(target);
    return identity && written_.has(*identity);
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

Problem ExportRun::failedWrite(const std::string& bankPath, const std::string& target,
                               const Status& status) {
    std::string why = reason(status.failure(), FileRole::Output);
    if (status.failure().message == FailureMessage::AccessError && isDirectory(target))
        why = "it is a directory";
    return problem(bankPath, "cannot write " + target + ": " + why);
}

// Writes a file under a temporary name, to be synced with the others of its
// batch; a failure leaves no file behind.
Problem ExportRun::writeTemporary(const std::string& bankPath, const std::string& target,
                                  const std::string& bytes, std::unique_ptr<OutputFile>& file) {
    Status status = files_.checkReplaceable(target);
    // Each step only once the one before it succeeded.
    if (status.ok()) status = files_.createOutput(target, file);
    if (status.ok()) status = file->write(bytes);
    if (status.ok()) return std::nullopt;
    file.reset();
    return failedWrite(bankPath, target, status);
}

void ExportRun::convertAndWrite(Entry& entry) {
    Conversion conversion = convertBank(entry.bytes, entry.stem, options_.formats, date_);
    if (conversion.problem == BankProblem::Empty) {
        entry.problem = problem(entry.bankPath, "the bank file is empty");
        return;
    }
    if (conversion.problem == BankProblem::WrongKind) {
        entry.problem = problem(entry.bankPath, "not a Korg X3 bank file (it begins with " +
                                                    fileKindText(entry.bytes) + ")");
        return;
    }
    entry.bytes = {};  // read: memory for the next bank
    if (options_.verbosity != Verbosity::Quiet) {
        for (const std::string& notice : conversion.notices)
            entry.lines.push_back({true, problem(entry.bankPath, notice)});
    }
    if (conversion.problem == BankProblem::BadDump) {
        entry.problem = problem(entry.bankPath, conversion.dumpProblem);
        return;
    }
    for (const ConvertedFile& converted : conversion.files)
        entry.targets.push_back(joinedPath(entry.directory, converted.name, files_.hasDriveDesignators()));
    // Whether a target was written before in this run is known only once the
    // banks before this one are in place: the files are put in place, or
    // given up, when they are.
    for (std::size_t i = 0; i < entry.targets.size(); ++i) {
        std::unique_ptr<OutputFile> file;
        entry.writeProblem =
            writeTemporary(entry.bankPath, entry.targets[i], conversion.files[i].bytes, file);
        if (entry.writeProblem) return;
        entry.files.push_back(std::move(file));
        conversion.files[i].bytes = {};  // written: its memory for the next one
    }
    if (options_.verbosity == Verbosity::Verbose) entry.notes = conversion.drumKitNotes;
}

void ExportRun::write(Entry& entry) {
    try {
        convertAndWrite(entry);
    } catch (const std::bad_alloc&) {
        entry.outOfMemory = true;
    }
    {
        const std::lock_guard<std::mutex> lock(doneMutex_);
        entry.done = true;
    }
    doneChanged_.notify_all();
}

// A new entry in its turn, for the lines of a bank being read.
Entry& ExportRun::begin(std::size_t argument) {
    auto entry = std::make_unique<Entry>();
    entry->argument = argument;
    Entry& begun = *entry;
    held_.push_back(std::move(entry));
    return begun;
}

void ExportRun::add(std::unique_ptr<Entry> entry) {
    held_.push_back(std::move(entry));
    if (held_.size() >= batchSize_) finishBatch(batchSize_);
}

void ExportRun::convertFile(const std::string& bankPath, InputFile& file) {
    // Held from the start, so that its lines keep their place even when
    // memory runs out on the way.
    Entry& entry = begin(argument_);
    entry.bankPath = bankPath;
    if (options_.verbosity == Verbosity::Verbose) entry.lines.push_back({false, "reading " + bankPath});
    entry.problem = file.length() == 0 ? problem(bankPath, "the bank file is empty")
                                       : read(bankPath, file, entry.bytes);
    entry.counted = true;
    if (entry.problem) {
        if (held_.size() >= batchSize_) finishBatch(batchSize_);
        return;
    }

    // The stem: the file's name as it is on disk, without its ending.
    const std::string_view onDisk = pathComponents(bankPath).back();
    std::string_view stem = onDisk;
    stem.remove_suffix(bankExtensionLength(onDisk));
    entry.stem = std::string(stem);
    entry.directory = options_.outputDirectory
                          ? *options_.outputDirectory
                          : bankPath.substr(0, bankPath.size() - onDisk.size());
    entry.done = false;
    converters_.submit([this, &entry] { write(entry); });
    if (held_.size() >= batchSize_) finishBatch(batchSize_);
}

void ExportRun::tell(std::size_t argument, Problem bankProblem) {
    auto entry = std::make_unique<Entry>();
    entry->argument = argument;
    entry->counted = true;
    entry->problem = std::move(bankProblem);
    add(std::move(entry));
}

// Puts an entry's files in their targets' places, in order, once the banks
// before it are: a target written before in this run gives up the bank, as
// does the first file that cannot be put in place.
void ExportRun::place(Entry& entry) {
    if (entry.problem) return;
    for (const std::string& target : entry.targets) {
        if (alreadyWritten(target)) {
            entry.problem =
                problem(entry.bankPath, "not converted: " + target + " was already written in this run");
            entry.outOfMemory = false;
            return;
        }
    }
    for (; entry.placed < entry.files.size(); ++entry.placed) {
        const std::string& target = entry.targets[entry.placed];
        const Status status = entry.files[entry.placed]->replaceTargetKeepingOld();
        if (!status.ok()) {
            entry.problem = failedWrite(entry.bankPath, target, status);
            return;
        }
        written_.add(target, files_.identify(target));
        // Its replaced file is freed while the next ones are put in place;
        // the bank's first file stays for the directory's sync.
        if (entry.placed > 0) letGo(entry.files[entry.placed]);
    }
    if (!entry.problem) entry.problem = entry.writeProblem;
}

void ExportRun::tellEntry(Entry& entry) {
    // What a bank given up for want of memory did not tell, the run after it
    // does not tell either, as when the whole argument was given up at once.
    if (abandoned_ == entry.argument) return;
    for (const HeldLine& line : entry.lines) {
        if (line.problem) {
            report(line.text);
        } else {
            output(line.text);
        }
    }
    if (options_.verbosity != Verbosity::Quiet) {
        for (std::size_t i = 0; i < entry.placed; ++i) output(entry.targets[i]);
    }
    if (entry.outOfMemory) {
        abandoned_ = entry.argument;
        ++banks_;
        ++failed_;
        report(problem(arguments_[entry.argument], "out of memory"));
        return;
    }
    if (!entry.counted) return;
    ++banks_;
    if (entry.problem) {
        report(*entry.problem);
        ++failed_;
        return;
    }
    for (const std::string& note : entry.notes) output(note);
}

// Lets go of a file on a writer, before the work waiting there: a replaced
// file it kept is freed then, many at once, and a file not put in place is
// removed.
void ExportRun::letGo(std::unique_ptr<OutputFile>& file) {
    if (file == nullptr) return;
    {
        const std::lock_guard<std::mutex> lock(doneMutex_);
        ++lettingGo_;
    }
    writers_.submit(
        [this, &file] {
            file.reset();
            {
                const std::lock_guard<std::mutex> lock(doneMutex_);
                --lettingGo_;
            }
            doneChanged_.notify_all();
        },
        WorkerPool::Turn::First);
}

// Lets go of every file of the batch left and waits till all are gone. The
// next batch is written after that, since freeing files and making others
// at once slows both.
void ExportRun::letGo(const std::vector<Entry*>& batch) {
    for (Entry* entry : batch) {
        for (std::unique_ptr<OutputFile>& file : entry->files) letGo(file);
    }
    std::unique_lock<std::mutex> lock(doneMutex_);
    doneChanged_.wait(lock, [&] { return lettingGo_ == 0; });
}

// Syncs and closes every file written for the batch, the syncs waiting
// together, before the work waiting for a writer. A bank's first file that
// cannot be synced gives it up there, as a failure to write it does.
void ExportRun::syncFiles(const std::vector<Entry*>& batch) {
    std::size_t unsynced = 0;
    for (Entry* entry : batch) {
        entry->synced.resize(entry->files.size());
        unsynced += entry->files.size();
    }
    for (Entry* entry : batch) {
        for (std::size_t i = 0; i < entry->files.size(); ++i) {
            writers_.submit(
                [this, entry, i, &unsynced] {
                    Status status = entry->files[i]->sync();
                    if (status.ok()) status = entry->files[i]->close();
                    {
                        const std::lock_guard<std::mutex> lock(doneMutex_);
                        entry->synced[i] = std::move(status);
                        --unsynced;
                    }
                    doneChanged_.notify_all();
                },
                WorkerPool::Turn::First);
        }
    }
    {
        std::unique_lock<std::mutex> lock(doneMutex_);
        doneChanged_.wait(lock, [&] { return unsynced == 0; });
    }
    for (Entry* entry : batch) {
        for (std::size_t i = 0; i < entry->files.size(); ++i) {
            if (entry->synced[i].ok()) continue;
            entry->writeProblem = failedWrite(entry->bankPath, entry->targets[i], entry->synced[i]);
            entry->files.resize(i);  // the files after it are not put in place
            break;
        }
    }
}

void ExportRun::finishBatch(std::size_t count) {
    count = std::min(count, held_.size());
    {
        std::unique_lock<std::mutex> lock(doneMutex_);
        doneChanged_.wait(lock, [&] {
            return std::all_of(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count),
                               [](const std::unique_ptr<Entry>& entry) { return entry->done; });
        });
    }
    std::vector<Entry*> batch;
    for (std::size_t i = 0; i < count; ++i) batch.push_back(held_[i].get());
    syncFiles(batch);
    for (Entry* entry : batch) place(*entry);

    // Each directory written to, synced once for the batch. A directory
    // that cannot be synced fails every bank of the batch that wrote to it:
    // its files are in place, but their names may not survive a crash, so
    // none of them is told as written, and the bank's first file is named.
    std::vector<std::pair<const std::string*, OutputFile*>> directories;
    for (Entry* entry : batch) {
        if (entry->placed == 0) continue;
        const bool known = std::any_of(directories.begin(), directories.end(), [&](const auto& synced) {
            return *synced.first == entry->directory;
        });
        if (!known) directories.emplace_back(&entry->directory, entry->files.front().get());
    }
    for (const auto& [directory, file] : directories) {
        const Status status = file->syncDirectory();
        if (status.ok()) continue;
        for (Entry* entry : batch) {
            if (entry->placed == 0 || entry->directory != *directory) continue;
            entry->problem = failedWrite(entry->bankPath, entry->targets.front(), status);
            entry->placed = 0;
            entry->notes.clear();
        }
    }
    for (Entry* entry : batch) tellEntry(*entry);

    letGo(batch);
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
}

void ExportRun::finish() {
    while (!held_.empty()) finishBatch(batchSize_);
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
        tell(argument_, problem(directory, "cannot list it: " +
                                    (status.ok() ? std::string("no permission to read it")
                                                 : reason(status.failure(), FileRole::Bank))));
        return true;
    }
    std::sort(names.begin(), names.end());
    bool found = false;
    for (const std::string& name : names) {
        const std::string path = joinedPath(directory, name, files_.hasDriveDesignators());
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
            const std::string bankFile = name.substr(0, name.size() - extension) + std::string(kBankFile);
            const bool bankFileToo = std::any_of(names.begin(), names.end(), [&](const std::string& other) {
                return sameIgnoringCase(other, bankFile);
            });
            if (bankFileToo) continue;
        }
        std::unique_ptr<InputFile> file;
        const Status opened = files_.openForReading(path, file);
        if (!opened.ok()) {
            if (isDirectory(path)) continue;  // a directory named like a bank file
            tell(argument_, problem(path, "cannot open it: " + reason(opened.failure(), FileRole::Bank)));
        } else if (file == nullptr) {
            continue;  // gone since the listing
        } else {
            convertFile(path, *file);
        }
        found = true;
    }
    return found;
}

void ExportRun::convertDirectory(const std::string& argument, const std::string& directory) {
    std::vector<FileIdentity> visiting;
    if (const std::optional<FileIdentity> identity = files_.identify(directory))
        visiting.push_back(*identity);
    if (!convertDirectoryBanks(directory, visiting)) {
        tell(argument_, problem(argument, options_.recursive ? "no bank file in this directory or below"
                                                             : "no bank file in this directory"));
    }
}

void ExportRun::convertArgument(std::size_t argument) {
    argument_ = argument;
    const std::string& named = arguments_[argument];
    Located found;
    if (Problem failed = locate(named, found)) return tell(argument, std::move(failed));
    if (found.file == nullptr) return convertDirectory(named, found.path);
    convertFile(found.path, *found.file);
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

    const std::vector<std::string>& banks = line.options.banks;
    ExportRun run(files, line.options, dateText(runDate(clock)), banks, reports);
    if (Problem failed = run.prepareOutputDirectory()) {
        run.report(*failed);
        return kExportBankFailed;
    }
    // Every problem is told in its turn, one line each.
    for (std::size_t argument = 0; argument < banks.size(); ++argument) {
        try {
            run.convertArgument(argument);
        } catch (const std::bad_alloc&) {
            run.tell(argument, problem(banks[argument], "out of memory"));
        }
    }
    run.finish();
    if (line.options.verbosity == Verbosity::Verbose) {
        const std::size_t banks = run.banks();
        run.output(std::to_string(banks - run.failed()) + " of " + std::to_string(banks) +
                   (banks == 1 ? " bank" : " banks") + " converted");
    }
    outputFailure = run.outputFailure();
    return ended(run.failed() == 0 ? kExportDone : kExportBankFailed, kExportBankFailed);
}

}  // namespace tavrin
