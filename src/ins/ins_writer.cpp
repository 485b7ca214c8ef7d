#include "ins/ins_writer.h"

namespace tavrin {
namespace {

// Large enough that a whole file needs only a few writes.
constexpr std::size_t kPieceSize = 8192;

}  // namespace

void InsWriter::line(std::string_view text) {
    if (!status_.ok()) return;
    gathered_.append(text);
    gathered_.append("\r\n");
    if (gathered_.size() >= kPieceSize) writeGathered();
}

Status InsWriter::flush() {
    if (status_.ok() && !gathered_.empty()) writeGathered();
    return status_;
}

void InsWriter::writeGathered() {
    status_ = sink_.write(gathered_);
    gathered_.clear();
}

}  // namespace tavrin
