#include "ins/ins_writer.h"

#include <algorithm>

namespace tavrin {

void InsWriter::line(std::initializer_list<std::string_view> pieces) {
    constexpr std::string_view kLineEnd = "\r\n";
    std::size_t length = kLineEnd.size();
    for (const std::string_view piece : pieces) length += piece.size();
    if (length < gathered_.size() - used_) {
        // The usual case: the line fits in the block.
        char* next = gathered_.data() + used_;
        for (const std::string_view piece : pieces) next = std::copy(piece.begin(), piece.end(), next);
        std::copy(kLineEnd.begin(), kLineEnd.end(), next);
        used_ += length;
        return;
    }
    for (const std::string_view piece : pieces) append(piece);
    append(kLineEnd);
}

Status InsWriter::flush() {
    if (used_ > 0) writeGathered();
    return status_;
}

void InsWriter::append(std::string_view bytes) {
    // What fills the block goes out with it; the rest starts the next.
    while (bytes.size() >= gathered_.size() - used_) {
        const std::size_t fits = gathered_.size() - used_;
        std::copy_n(bytes.data(), fits, gathered_.data() + used_);
        used_ += fits;
        bytes.remove_prefix(fits);
        writeGathered();
    }
    std::copy_n(bytes.data(), bytes.size(), gathered_.data() + used_);
    used_ += bytes.size();
}

// After a failure nothing more goes to the sink: later lines still pass
// through the block, and are dropped with it.
void InsWriter::writeGathered() {
    if (status_.ok()) status_ = sink_.write(std::string_view(gathered_.data(), used_));
    used_ = 0;
}

}  // namespace tavrin
