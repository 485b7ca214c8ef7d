#include "sysex/dump_container.h"

#include <algorithm>
#include <array>

#include "sysex/dump_layout.h"
#include "sysex/midi_file.h"

namespace tavrin {
namespace {

namespace layout = dump_layout;

constexpr std::array<std::uint8_t, 4> kMidiFileKind{'M', 'T', 'h', 'd'};
constexpr std::array<std::uint8_t, layout::kExclusiveKindLength> kExclusiveKind{
    'K', 'O', 'R', 'G', '5', 0x00, 0x02};

bool beginsWith(std::span<const std::uint8_t> file, std::span<const std::uint8_t> kind) {
    return file.size() >= kind.size() && std::equal(kind.begin(), kind.end(), file.begin());
}

// Messages back to back from start to the end of the file, as a .syx file
// and an exclusive file hold them.
std::optional<DumpProblem> readStream(std::span<const std::uint8_t> file, std::size_t start,
                                      MessageJoiner& joiner) {
    for (std::size_t i = start; i < file.size(); ++i) {
        if (std::optional<DumpProblem> problem = joiner.take(file[i], i)) return problem;
    }
    return joiner.end("the file ends before its F7");
}

}  // namespace

DumpContainer dumpContainer(std::span<const std::uint8_t> file) {
    if (beginsWith(file, kMidiFileKind)) return DumpContainer::MidiFile;
    if (beginsWith(file, kExclusiveKind)) {
        const bool messagesFollow = file.size() > layout::kExclusiveMessages &&
                                    file[layout::kExclusiveMessages] == layout::kMessageStart;
        return messagesFollow ? DumpContainer::Exclusive : DumpContainer::None;
    }
    // Real-time bytes may come before the first message as between any two.
    const auto first = std::find_if_not(file.begin(), file.end(), isRealTime);
    if (first != file.end() && *first == layout::kMessageStart) return DumpContainer::SysEx;
    return DumpContainer::None;
}

ContainerMessages containerMessages(std::span<const std::uint8_t> file) {
    MessageJoiner joiner;
    std::optional<DumpProblem> problem;
    switch (dumpContainer(file)) {
    case DumpContainer::None:
        return {{}, dumpProblem(0, "not a SysEx dump, a Standard MIDI File or an X3 exclusive "
                                   "file")};
    case DumpContainer::SysEx:
        problem = readStream(file, 0, joiner);
        break;
    case DumpContainer::MidiFile:
        problem = readMidiFileMessages(file, joiner);
        break;
    case DumpContainer::Exclusive:
        problem = readStream(file, layout::kExclusiveMessages, joiner);
        break;
    }
    if (problem) return {{}, std::move(problem)};
    return {joiner.takeMessages(), {}};
}

}  // namespace tavrin
