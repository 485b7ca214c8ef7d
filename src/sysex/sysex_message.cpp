#include "sysex/sysex_message.h"

#include <algorithm>
#include <string>

#include "sysex/dump_layout.h"

namespace tavrin {

std::uint64_t SysExMessage::fileOffset(std::size_t i) const {
    // The last stretch that begins at or before byte i holds it.
    const auto after = std::upper_bound(
        stretches.begin(), stretches.end(), i,
        [](std::size_t index, const Stretch& stretch) { return index < stretch.first; });
    if (after == stretches.begin()) return 0;
    const Stretch& stretch = *(after - 1);
    return stretch.fileOffset + (i - stretch.first);
}

std::optional<DumpProblem> MessageJoiner::take(std::uint8_t byte, std::uint64_t fileOffset) {
    namespace layout = dump_layout;
    if (isRealTime(byte)) return {};
    if (byte == layout::kMessageStart) {
        if (inMessage_) {
            const SysExMessage& open = messages_.back();
            std::string what = "a message is never ended (a new message begins at byte ";
            what.append(groupedNumber(fileOffset)).append(" before its F7)");
            return dumpProblem(open.fileOffset(0), what);
        }
        messages_.emplace_back();
        inMessage_ = true;
        append(byte, fileOffset);
        return {};
    }
    if (!inMessage_) return dumpProblem(fileOffset, hexByte(byte) + " lies outside any message");
    if (byte == layout::kMessageEnd) {
        append(byte, fileOffset);
        inMessage_ = false;
        return {};
    }
    if (byte & 0x80) return dumpProblem(fileOffset, "a data byte has its top bit set");
    append(byte, fileOffset);
    return {};
}

std::optional<DumpProblem> MessageJoiner::end(const char* why) const {
    if (!inMessage_) return {};
    std::string what = "a message is cut short (";
    what.append(why).append(")");
    return dumpProblem(messages_.back().fileOffset(0), what);
}

void MessageJoiner::append(std::uint8_t byte, std::uint64_t fileOffset) {
    SysExMessage& message = messages_.back();
    const bool follows = !message.stretches.empty() &&
                         message.stretches.back().fileOffset +
                                 (message.bytes.size() - message.stretches.back().first) ==
                             fileOffset;
    if (!follows) message.stretches.push_back({message.bytes.size(), fileOffset});
    message.bytes.push_back(byte);
}

}  // namespace tavrin
