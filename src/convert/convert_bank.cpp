#include "convert/convert_bank.h"

#include <cstdio>

#include "bank/bank_reader.h"
#include "bank/memory_bank_file.h"
#include "convert/version.h"
#include "cubase/drum_map.h"
#include "cubase/patch_script.h"
#include "ins/combination_ins.h"
#include "ins/ins_file.h"
#include "midnam/midnam_writer.h"
#include "muse/instrument_file.h"
#include "names/kit_names.h"
#include "paths/ascii_case.h"
#include "reabank/reabank_writer.h"
#include "rosegarden/device_file.h"
#include "rosegarden/stored_gzip.h"
#include "sequencer/sequencer_names.h"
#include "studioone/pitch_list.h"
#include "sysex/dump_reader.h"

namespace tavrin {
namespace {

// The base name tavrin forms when it is given the stem in the bank's own
// directory: a to z in upper case. tavrin refuses a name with a character
// that would break the lines of the .ins file; here any name is taken, so
// those characters are written as ones the file can hold: "[" and "]",
// which open and close a section's name, as "(" and ")", the "=" that
// ends a line's key as "-", the ";" that starts a comment running to the
// end of the line as ",", and a control character (a line end) as a
// blank, as in the names of the bank.
std::string baseNameOf(std::string_view stem) {
    std::string base(stem);
    for (char& c : base) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '[') {
            c = '(';
        } else if (c == ']') {
            c = ')';
        } else if (c == '=') {
            c = '-';
        } else if (c == ';') {
            c = ',';
        } else if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        } else {
            c = asciiUpper(c);
        }
    }
    return base;
}

}  // namespace

namespace {

// What a dump lacked, and which of the files asked for it keeps from being made.
void tellMissingParts(Conversion& conversion, const OutputFormats& formats) {
    const BankParts& parts = conversion.parts;
    const auto tell = [&](bool missing, std::string_view dump, std::vector<std::string_view> files) {
        if (!missing) return;
        std::string list;
        for (std::size_t i = 0; i < files.size(); ++i)
            list += std::string(i == 0 ? "" : i + 1 == files.size() ? " or " : ", ") + std::string(files[i]);
        conversion.notices.push_back("no " + std::string(dump) + " in it" +
                                     (list.empty() ? std::string() : ": no " + list + " made"));
    };
    std::vector<std::string_view> programFiles;
    if (formats.ins) programFiles.push_back(".ins");
    if (formats.midnam) programFiles.push_back(".midnam");
    if (formats.reaper) programFiles.push_back(".reabank");
    if (formats.cubase) programFiles.push_back("Cubase script");
    if (formats.rosegarden) programFiles.push_back(".rgd");
    if (formats.muse) programFiles.push_back(".idf");
    tell(!parts.programs, "all-program dump", programFiles);

    std::vector<std::string_view> combinationFiles;
    if (formats.ins) combinationFiles.push_back("Combi.ins");
    if (formats.reaper) combinationFiles.push_back("Combi.reabank");
    if (formats.rosegarden) combinationFiles.push_back("Combi.rgd");
    if (formats.muse) combinationFiles.push_back("Combi.idf");
    tell(!parts.combinations, "all-combination dump", combinationFiles);

    std::vector<std::string_view> kitFiles;
    if (formats.ins && parts.programs) kitFiles.push_back(".ins");
    if (formats.reaper) kitFiles.push_back("note name maps");
    if (formats.cubase) kitFiles.push_back("drum maps of the bank's kits");
    if (formats.studioone) kitFiles.push_back("pitch lists of the bank's kits");
    if (formats.rosegarden && parts.programs) kitFiles.push_back("Rosegarden key mappings of the bank's kits");
    if (formats.muse && parts.programs) kitFiles.push_back("MusE drum maps of the bank's kits");
    tell(!parts.kits, "drum kit dump", kitFiles);
}

}  // namespace

Conversion convertBank(std::span<const std::uint8_t> bank, std::string_view stem,
                       const OutputFormats& formats, std::string_view dateText) {
    Conversion conversion;
    if (bank.empty()) {
        conversion.problem = BankProblem::Empty;
        return conversion;
    }
    if (isDump(bank)) {
        DumpReading reading = readDump(bank);
        conversion.notices = std::move(reading.notices);
        if (reading.problem) {
            conversion.problem = BankProblem::BadDump;
            conversion.dumpProblem = reading.problem->text;
            return conversion;
        }
        conversion.image = reading.image;
        conversion.parts = reading.parts;
        tellMissingParts(conversion, formats);
    } else {
        // Reading memory cannot fail: the statuses are always success.
        MemoryBankFile file(bank);
        BankHeader header;
        (void)checkBankHeader(file, header);
        conversion.fileKind = header.bytes;
        if (!header.accepted) {
            conversion.problem = BankProblem::WrongKind;
            return conversion;
        }
        // A bank file cut short would read as blank names and empty kits.
        if (bank.size() < kBankExtent) {
            conversion.problem = BankProblem::CutShort;
            return conversion;
        }
        (void)readBankImage(file, conversion.image);
    }

    const BankImage& image = conversion.image;
    const BankParts& parts = conversion.parts;
    const std::string name(stem);
    const std::string author = tavrinAuthor();
    if (formats.ins) {
        const std::string baseName = baseNameOf(stem);
        if (parts.programs && parts.kits)
            conversion.files.push_back({name + ".ins", insFileBytes(image, baseName, dateText)});
        if (parts.combinations) {
            conversion.files.push_back(
                {name + " Combi.ins", combinationInsBytes(image, baseName, dateText)});
        }
    }
    if (formats.midnam && parts.programs)
        conversion.files.push_back({name + ".midnam", midnamDocument(image, stem, author, parts)});
    if (formats.reaper) {
        if (parts.programs) {
            conversion.files.push_back({name + ".reabank", reabankFile(image, stem, author, parts)});
            conversion.drumKitNotes = drumKitNotes(image, stem, parts);
        }
        if (parts.combinations) {
            conversion.files.push_back(
                {name + " Combi.reabank", combinationReabankFile(image, stem, author)});
        }
        for (std::size_t k = 0; k < kKits && parts.kits; ++k) {
            conversion.files.push_back(
                {name + " Kit " + std::string(kKitLabels[k]) + ".txt", noteNameMap(image, k)});
        }
    }
    // The drum maps and pitch lists of the bank's kits, where its source
    // held them, then those of the GM kits, which hold for any bank.
    std::vector<NoteNameList> kits;
    if (formats.cubase || formats.studioone) kits = drumKitLists(image, parts.kits, formats.gmKits);
    if (formats.cubase) {
        if (parts.programs) {
            conversion.files.push_back({patchScriptFileName(stem),
                                        patchNameScript(image, stem, tavrinVersion(), parts)});
        }
        for (DrumMapFile& map : drumMapFiles(kits, stem))
            conversion.files.push_back({std::move(map.name), std::move(map.bytes)});
    }
    if (formats.studioone) {
        for (PitchListFile& list : pitchListFiles(kits, stem))
            conversion.files.push_back({std::move(list.name), std::move(list.bytes)});
    }
    if (formats.rosegarden) {
        if (parts.programs) {
            conversion.files.push_back(
                {name + ".rgd", storedGzip(rosegardenDevice(image, stem, author, parts))});
        }
        if (parts.combinations) {
            conversion.files.push_back(
                {name + " Combi.rgd", storedGzip(rosegardenCombinationDevice(image, stem, author))});
        }
    }
    if (formats.muse) {
        if (parts.programs)
            conversion.files.push_back({museFileName(stem, ""), museInstrument(image, stem, parts)});
        if (parts.combinations) {
            conversion.files.push_back(
                {museFileName(stem, " Combi"), museCombinationInstrument(image, stem)});
        }
    }
    return conversion;
}

std::optional<std::string> fileOfAnotherStem(std::string_view stem, const OutputFormats& formats) {
    // Of the files a stem gives, only the combinations' end as another
    // stem's file of another kind can: "<stem> Combi" and the ending.
    constexpr std::string_view kCombi = " Combi";
    if (stem.size() <= kCombi.size() || !sameIgnoringCase(stem.substr(stem.size() - kCombi.size()), kCombi))
        return std::nullopt;
    const std::string name(stem);
    if (formats.ins) return name + ".ins";
    if (formats.reaper) return name + ".reabank";
    if (formats.rosegarden) return name + ".rgd";
    if (formats.muse) return museFileName(stem, "");
    return std::nullopt;
}

std::string fileKindText(std::span<const std::uint8_t> bank) {
    std::string text;
    for (const std::uint8_t byte : bank.first(std::min<std::size_t>(bank.size(), 5))) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text;
}

}  // namespace tavrin
