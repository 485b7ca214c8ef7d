#include "run/run_converter.h"

#include <memory>
#include <new>
#include <string>

#include "bank/bank_reader.h"
#include "convert/date_text.h"
#include "credits.h"
#include "ins/ins_file.h"
#include "ins/ins_writer.h"
#include "paths/path_components.h"
#include "paths/path_finder.h"
#include "run/base_name.h"
#include "run/console.h"
#include "run/failure_report.h"
#include "run/name_rule.h"

namespace tavrin {
namespace {

constexpr std::string_view kBannerPurpose =
    "This program creates CakeWalk Pro 3.0 .ins files for Korg X3.pcg files.";

// The steps of a run; a step's number is the first half of a location code.
// The numbers are those of the released program's location codes and never
// change: 5 (printing "Now Processing Patches") and 11 (printing "Done.")
// touch no file, so no failure report names them.
enum Step : unsigned {
    kFormBaseName = 1,
    kFormPaths = 2,
    kOpenBank = 3,
    kAnnounce = 4,
    kCheckHeader = 6,
    kReadBank = 7,
    kCreateOutput = 8,
    kWriteHeader = 9,
    kWritePatchNames = 10,
    kWriteNoteNames = 12,
    kWriteInstrument = 13,
    kFinish = 14,
};

// Shows the writers' progress on the console and keeps the run's step in
// line with the part of the file being written.
class ConsoleProgress final : public InsProgress {
public:
    ConsoleProgress(Console& console, unsigned& step) : console_(console), step_(step) {}

    void partStarted(InsPart part) override {
        switch (part) {
        case InsPart::Header: step_ = kWriteHeader; break;
        case InsPart::PatchNames: step_ = kWritePatchNames; break;
        case InsPart::NoteNames:
            console_.message("Done.");
            console_.piece("Now Processing Drums");
            step_ = kWriteNoteNames;
            break;
        case InsPart::Instrument: step_ = kWriteInstrument; break;
        }
    }
    void bankWritten() override { console_.piece("."); }
    void kitStarted() override { console_.piece("."); }

private:
    Console& console_;
    unsigned& step_;
};

class Run {
public:
    explicit Run(Platform& platform) : platform_(platform), console_(platform.terminal) {}

    int convert(std::string_view commandTail);

    // Ends the run on a failure of the file system or a device. The files are
    // closed first, and the unfinished output is removed: any .ins file that
    // was there before stays as it was.
    int fail(const Failure& failure) {
        bank_.reset();
        output_.reset();
        printFailureReport(console_, step_, failure);
        if (platform_.terminal.isInteractive()) {
            console_.lineEnd();
            console_.piece("Hit any key to return to system");
            platform_.terminal.waitForKey();
            console_.lineEnd();
        }
        return kExitFailed;
    }

private:
    void banner() {
        console_.piece(credits::kProgramVersion);
        console_.message(credits::kBannerCredit);
        console_.message(credits::kBannerContact);
        console_.message(kBannerPurpose);
    }

    Platform& platform_;
    Console console_;
    unsigned step_ = kFormBaseName;
    std::unique_ptr<InputFile> bank_;
    std::unique_ptr<OutputFile> output_;
};

int Run::convert(std::string_view commandTail) {
    FileSystem& files = platform_.files;

    const std::string baseName = deriveBaseName(commandTail, files.hasDriveDesignators());
    if (baseName.empty()) {
        console_.message("usage Kelmor filename ");
        banner();
        return kExitUsage;
    }

    step_ = kFormPaths;
    const std::string inputPath = baseName + ".pcg";
    const std::string outputPath = baseName + ".ins";
    if (!isAcceptableName(inputPath, files.hasDriveDesignators()) ||
        !isAcceptableName(outputPath, files.hasDriveDesignators()))
        return fail({FailureMessage::BadFileName, Operation::CheckName});

    step_ = kOpenBank;
    FoundPaths paths;
    Status status = findPaths(files, inputPath, pathComponents(outputPath).back(), paths);
    if (!status.ok()) return fail(status.failure());
    if (paths.bankFound) {
        status = files.openForReading(paths.bank, bank_);
        if (!status.ok()) return fail(status.failure());
    }
    if (bank_ == nullptr || bank_->length() == 0) {
        bank_.reset();
        console_.message("Sorry - I couldent find that file. (.pcg is assumed)");
        console_.bell();
        banner();
        return kExitFailed;
    }

    step_ = kAnnounce;
    console_.line({credits::kProgramVersion, " now Making ", paths.output});
    console_.piece("Now Processing Patches");

    step_ = kCheckHeader;
    BankHeader header;
    status = checkBankHeader(*bank_, header);
    if (!status.ok()) return fail(status.failure());
    if (!header.accepted) {
        const std::string kind(header.bytes.begin(), header.bytes.end());
        console_.line({"File type: ", kind});
        console_.message("I only know how to handle Korg5 files. Sorry.");
        status = bank_->close();
        bank_.reset();
        if (!status.ok()) return fail(status.failure());
        return kExitFailed;
    }

    step_ = kReadBank;
    BankImage image;
    status = readBankImage(*bank_, image);
    if (!status.ok()) return fail(status.failure());

    step_ = kCreateOutput;
    status = files.checkReplaceable(paths.output);
    if (!status.ok()) return fail(status.failure());
    status = files.createOutput(paths.output, output_);
    if (!status.ok()) return fail(status.failure());
    const std::string date = dateText(runDate(platform_.clock));
    InsWriter out(*output_);
    ConsoleProgress progress(console_, step_);
    writeInsFile(out, image, baseName, date, progress);
    if (!out.status().ok()) return fail(out.status().failure());

    // The output takes the old file's place only once it is complete and on
    // the disk, and the bank file is closed before that, so that no failure
    // can leave a half-written or lost .ins file.
    step_ = kFinish;
    status = out.flush();
    if (!status.ok()) return fail(status.failure());
    status = output_->sync();
    if (!status.ok()) return fail(status.failure());
    status = output_->close();
    if (!status.ok()) return fail(status.failure());
    status = bank_->close();
    if (!status.ok()) return fail(status.failure());
    status = output_->replaceTarget();
    if (!status.ok()) return fail(status.failure());
    status = output_->syncDirectory();
    if (!status.ok()) return fail(status.failure());
    console_.message("Done.");
    return kExitConverted;
}

}  // namespace

int runConverter(std::string_view commandTail, Platform& platform) {
    Run run(platform);
    try {
        return run.convert(commandTail);
    } catch (const std::bad_alloc&) {
        return run.fail({FailureMessage::OutOfMemory, Operation::Memory});
    }
}

}  // namespace tavrin
