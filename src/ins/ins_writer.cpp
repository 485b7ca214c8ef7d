#include "ins/ins_writer.h"

namespace tavrin {

Status InsWriter::flush() {
    if (used_ > 0) writeGathered();
    return status_;
}

// What fills the block goes out with it; the rest starts the next.
void InsWriter::fillBlocks(std::string_view bytes) {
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
