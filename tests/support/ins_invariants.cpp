#include "support/ins_invariants.h"

#include <vector>

#include "bank/bank_reader.h"
#include "ins/ins_file.h"
#include "names/kit_names.h"
#include "support/lines.h"
#include "support/memory_file.h"
#include "support/recording_progress.h"
#include "support/string_sink.h"

namespace tavrin::testing {
namespace {

constexpr std::string_view kBaseName = "FUZZ";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The number before "=", or -1 when the line does not start with one.
int numberBeforeEquals(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == 0 || equals == std::string_view::npos || equals > 3) return -1;
    int number = 0;
    for (std::size_t i = 0; i < equals; ++i) {
        if (line[i] < '0' || line[i] > '9') return -1;
        number = number * 10 + (line[i] - '0');
    }
    return number;
}

std::string checkBytes(const std::string& ins) {
    if (ins.size() < 2 || ins.substr(ins.size() - 2) != "\r\n") return "the file does not end with CR LF";
    for (std::size_t i = 0; i < ins.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ins[i]);
        if (byte == '\r' && (i + 1 >= ins.size() || ins[i + 1] != '\n'))
            return "a CR without LF at byte " + std::to_string(i);
        if (byte == '\n' && (i == 0 || ins[i - 1] != '\r'))
            return "an LF without CR at byte " + std::to_string(i);
        if ((byte < 32 && byte != '\r' && byte != '\n') || byte == 127)
            return "control byte " + std::to_string(byte) + " at byte " + std::to_string(i);
    }
    return {};
}

// The lines from just after the heading up to the next empty line.
std::vector<std::string> sectionBody(const std::vector<std::string>& lines,
                                     const std::string& heading) {
    std::vector<std::string> body;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != heading) ++i;
    for (++i; i < lines.size() && !lines[i].empty(); ++i) body.push_back(lines[i]);
    return body;
}

// The programs ("bank,number") of lines "<prefix>bank,number]...", ROM drums aside.
std::vector<std::string> programsOf(const std::vector<std::string>& lines, std::string_view prefix) {
    std::vector<std::string> programs;
    for (const std::string& line : lines) {
        if (!startsWith(line, prefix) || startsWith(line.substr(prefix.size()), "7936,")) continue;
        programs.push_back(line.substr(prefix.size(), line.find(']') - prefix.size()));
    }
    return programs;
}

}  // namespace

InMemoryConversion convertInMemory(std::string_view bank) {
    InMemoryConversion conversion;
    MemoryFile file{std::string(bank)};
    if (!readBankImage(file, conversion.image).ok()) return conversion;
    RecordingProgress progress;
    StringSink sink;
    InsWriter out(sink);
    writeInsFile(out, conversion.image, kBaseName, "03-07-1995", progress);
    if (!out.flush().ok()) return conversion;
    conversion.ins = sink.bytes();
    conversion.progress = progress.told;
    return conversion;
}

std::string insInvariantViolation(const InMemoryConversion& conversion) {
    if (conversion.progress != "HPbbNkkkkI") return "progress told: " + conversion.progress;
    if (std::string bytes = checkBytes(conversion.ins); !bytes.empty()) return bytes;
    const std::vector<std::string> lines = crlfLines(conversion.ins);

    const std::vector<std::string> headings = {
        ".Patch Names",           "[Korg X3 FUZZ Bank A]", "[Korg X3 FUZZ Bank B]",
        ".Note Names",            "[Korg X3 FUZZ Kit A1]", "[Korg X3 FUZZ Kit A2]",
        "[Korg X3 FUZZ Kit B1]",  "[Korg X3 FUZZ Kit B2]", ".Instrument Definitions",
        "[Korg X3 PCG FUZZ]",
    };
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (startsWith(line, "[") || startsWith(line, ".")) found.push_back(line);
    }
    if (found != headings) return "the sections are not those of the file, in its order";

    for (const char* bank : {"[Korg X3 FUZZ Bank A]", "[Korg X3 FUZZ Bank B]"}) {
        const std::vector<std::string> body = sectionBody(lines, bank);
        if (body.size() != kProgramsPerBank) return std::string(bank) + " does not hold 100 lines";
        for (std::size_t n = 0; n < body.size(); ++n) {
            const std::size_t prefix = std::to_string(n).size() + 1;
            if (numberBeforeEquals(body[n]) != static_cast<int>(n) || body[n].size() != prefix + 17)
                return std::string(bank) + " line for program " + std::to_string(n);
        }
    }

    for (const std::string_view label : kKitLabels) {
        const std::string heading = "[Korg X3 FUZZ Kit " + std::string(label) + "]";
        const std::vector<std::string> body = sectionBody(lines, heading);
        // Entries on keys above 127 assign nothing, so a kit may have no line at all.
        if (body.size() > kKitEntries) return heading + " holds too many keys";
        int previous = -1;
        for (const std::string& line : body) {
            const int key = numberBeforeEquals(line);
            if (key <= previous || key > 127) return heading + " keys do not ascend: " + line;
            if (line.size() != line.find('=') + 11) return heading + " name is not 10 bytes: " + line;
            previous = key;
        }
    }

    std::vector<std::string> drums;
    std::vector<std::string> keyed;
    for (std::size_t p = 0; p < kPrograms; ++p) {
        if (conversion.image.programMode[p] != kDrumMode) continue;
        const std::string program =
            std::to_string(p / kProgramsPerBank) + "," + std::to_string(p % kProgramsPerBank);
        drums.push_back(program);
        if (conversion.image.programKit[p] <= 15) keyed.push_back(program);
    }
    if (programsOf(lines, "Drum[") != drums) return "the Drum lines are not the drum programs";
    if (programsOf(lines, "Key[") != keyed) return "the Key lines are not the drum programs";
    if (lines.back() != "Drum[7936,*]=1") return "the file does not end with the ROM drum line";
    return {};
}

}  // namespace tavrin::testing
