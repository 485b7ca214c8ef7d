#include "ins/ins_writer.h"

namespace tavrin {
namespace {

// A disk block: a whole file takes a few writes, and a full disk shows up
// in the step that was writing.
constexpr std::size_t kPieceSize = 4096;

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
