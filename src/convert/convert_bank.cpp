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
#include "names/kit_names.h"
#include "paths/ascii_case.h"
#include "reabank/reabank_writer.h"
#include "studioone/pitch_list.h"

namespace tavrin {
namespace {

// The base name tavrin forms when it is given the stem in the bank's own
// directory: a to z in upper case. tavrin refuses a name with a character
// that would break the lines of the .ins file; here any name is taken, so
// those characters are written as ones the file can hold: "[" and "]",
// which open and close a section's name, as "(" and ")", the "=" that
// ends a line's key as "-", and a control character (a line end) as a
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
        } else if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        } else {
            c = asciiUpper(c);
        }
    }
    return base;
}

}  // namespace

Conversion convertBank(std::span<const std::uint8_t> bank, std::string_view stem,
                       const OutputFormats& formats, std::string_view dateText) {
    Conversion conversion;
    if (bank.empty()) {
        conversion.problem = BankProblem::Empty;
        return conversion;
    }
    // Reading memory cannot fail: the statuses are always success.
    MemoryBankFile file(bank);
    BankHeader header;
    (void)checkBankHeader(file, header);
    conversion.fileKind = header.bytes;
    if (!header.accepted) {
        conversion.problem = BankProblem::WrongKind;
        return conversion;
    }
    (void)readBankImage(file, conversion.image);

    const BankImage& image = conversion.image;
    const std::string name(stem);
    const std::string author = tavrinAuthor();
    if (formats.ins) {
        const std::string baseName = baseNameOf(stem);
        conversion.files.push_back({name + ".ins", insFileBytes(image, baseName, dateText)});
        conversion.files.push_back(
            {name + " Combi.ins", combinationInsBytes(image, baseName, dateText)});
    }
    if (formats.midnam)
        conversion.files.push_back({name + ".midnam", midnamDocument(image, stem, author)});
    if (formats.reaper) {
        conversion.files.push_back({name + ".reabank", reabankFile(image, stem, author)});
        conversion.files.push_back(
            {name + " Combi.reabank", combinationReabankFile(image, stem, author)});
        for (std::size_t k = 0; k < kKits; ++k) {
            conversion.files.push_back(
                {name + " Kit " + std::string(kKitLabels[k]) + ".txt", noteNameMap(image, k)});
        }
        conversion.drumKitNotes = drumKitNotes(image, stem);
    }
    if (formats.cubase) {
        conversion.files.push_back(
            {patchScriptFileName(stem), patchNameScript(image, stem, tavrinVersion())});
        for (DrumMapFile& map : drumMapFiles(image, stem, formats.gmKits))
            conversion.files.push_back({std::move(map.name), std::move(map.bytes)});
    }
    if (formats.studioone) {
        for (PitchListFile& list : pitchListFiles(image, stem, formats.gmKits))
            conversion.files.push_back({std::move(list.name), std::move(list.bytes)});
    }
    return conversion;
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
