#pragma once

#include <algorithm>
#include <array>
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

    // A line of pieces, each anything that converts to a std::string_view,
    // gathered without joining them first. Written out where it is used, so
    // that a piece of known length is copied in place.
    template <typename... Pieces>
    void line(const Pieces&... pieces) {
        gather(std::string_view(pieces)..., kLineEnd);
    }
    void emptyLine() { gather(kLineEnd); }

    // Hands everything gathered so far to the sink.
    Status flush();

    Status status() const { return status_; }

private:
    static constexpr std::string_view kLineEnd = "\r\n";

    // The usual case, a line that fits in the block, takes one check.
    template <typename... Views>
    void gather(Views... views) {
        const std::size_t length = (views.size() + ...);
        if (length < gathered_.size() && used_ < gathered_.size() - length) {
            char* next = gathered_.data() + used_;
            ((next = std::copy(views.begin(), views.end(), next)), ...);
            used_ += length;
        } else {
            (fillBlocks(views), ...);
        }
    }
    void fillBlocks(std::string_view bytes);
    void writeGathered();

    ByteSink& sink_;
    std::array<char, kPieceSize> gathered_;
    std::size_t used_ = 0;
    Status status_;
};

}  // namespace tavrin
