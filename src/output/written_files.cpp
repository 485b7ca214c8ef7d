#include "output/written_files.h"

#include <algorithm>

namespace tavrin {

void WrittenFiles::add(const std::string& name, const std::optional<FileIdentity>& identity) {
    if (!identity) {
        unidentified_.insert(name);
        return;
    }
    if (recent_.capacity() == 0) recent_.reserve(kRecent);
    recent_.push_back(*identity);
    if (recent_.size() == kRecent) merge();
}

bool WrittenFiles::has(const FileIdentity& identity) const {
    return std::binary_search(sorted_.begin(), sorted_.end(), identity) ||
           std::find(recent_.begin(), recent_.end(), identity) != recent_.end();
}

void WrittenFiles::merge() {
    std::sort(recent_.begin(), recent_.end());
    // Grown by a quarter at a time, not doubled: the memory follows the files.
    if (sorted_.capacity() < sorted_.size() + recent_.size())
        sorted_.reserve(sorted_.size() + recent_.size() + sorted_.size() / 4);
    const auto middle = sorted_.insert(sorted_.end(), recent_.begin(), recent_.end());
    std::inplace_merge(sorted_.begin(), middle, sorted_.end());
    recent_.clear();
}

}  // namespace tavrin
