#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sysex/dump_problem.h"

namespace tavrin {

// One System Exclusive message, F0 to F7, without the real-time bytes that
// may lie inside it. Its bytes need not lie together in the file: a MIDI
// file sends a message in packets between other events. Each stretch says
// where a run of the message's bytes lies, so that a problem names the byte
// of the file it is in.
struct SysExMessage {
    struct Stretch {
        std::size_t first;         // the stretch's first byte in bytes
        std::uint64_t fileOffset;  // and where it lies in the file
    };
    std::vector<std::uint8_t> bytes;
    std::vector<Stretch> stretches;  // in order; the first begins at byte 0

    // Where the message's byte i lies in the file; i may be bytes.size() - 1
    // at most.
    std::uint64_t fileOffset(std::size_t i) const;
};

// MIDI's real-time bytes, which may come between and inside messages and
// belong to none: timing clock, start, continue, stop, active sensing, reset.
constexpr bool isRealTime(std::uint8_t byte) {
    return byte == 0xf8 || byte == 0xfa || byte == 0xfb || byte == 0xfc || byte == 0xfe ||
           byte == 0xff;
}

// Gathers messages from the bytes of a stream, each given with its place in
// the file. Besides real-time bytes, nothing may come between messages, and
// inside one nothing but data bytes (top bit clear) up to its F7.
class MessageJoiner {
public:
    std::optional<DumpProblem> take(std::uint8_t byte, std::uint64_t fileOffset);

    bool inMessage() const { return inMessage_; }

    // The problem of a stream that ends, as the file or a track does, inside
    // a message; why says what ended: "the file ends before its F7".
    std::optional<DumpProblem> end(const char* why) const;

    std::vector<SysExMessage> takeMessages() { return std::move(messages_); }

private:
    void append(std::uint8_t byte, std::uint64_t fileOffset);

    std::vector<SysExMessage> messages_;
    bool inMessage_ = false;
};

}  // namespace tavrin
