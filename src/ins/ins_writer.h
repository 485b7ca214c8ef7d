#pragma once

#include <array>
#include <initializer_list>
#include <string_view>

#include "platform/file_system.h"

namespace tavrin {

// The instrument definition file as a sink of text lines. Every line ends
// with CR LF whatever the system, and its bytes go out unchanged. Lines are
// gathered and handed to the sink in pieces of one disk block, so a whole
// file takes a few writes and a full disk shows up in the step that was
// writing. The first failure of the sink is kept and every later line is
// dropped, so the writers need only look at status() where it matters.
class InsWriter {
public:
    static constexpr std::size_t kPieceSize = 4096;

    explicit InsWriter(ByteSink& sink) : sink_(sink) {}

    void line(std::string_view text) { line({text}); }
    // A line of several pieces, gathered without joining them first.
    void line(std::initializer_list<std::string_view> pieces);
    void emptyLine() { line({}); }

    // Hands everything gathered so far to the sink.
    Status flush();

    Status status() const { return status_; }

private:
    void append(std::string_view bytes);
    void writeGathered();

    ByteSink& sink_;
    std::array<char, kPieceSize> gathered_;
    std::size_t used_ = 0;
    Status status_;
};

}  // namespace tavrin
