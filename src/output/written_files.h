#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tavrin {

// The files a run has written, for refusing a later bank that would write
// one of them again. A file is kept by its identity, 16 bytes, so that a run
// over thousands of banks keeps them in little memory: a name leads to a
// file written before when the file it leads to now is one of those. Only a
// file whose identity could not be told is kept by its name.
class WrittenFiles {
public:
    void add(const std::string& name, const std::optional<FileIdentity>& identity);

    // A file that could not be identified, written under this name.
    bool hasName(const std::string& name) const { return unidentified_.count(name) != 0; }
    bool hasIdentities() const { return !sorted_.empty() || !recent_.empty(); }
    bool has(const FileIdentity& identity) const;

private:
    // The identities in order, and the latest ones, fewer than kRecent, as
    // they came: merged into the others when there are that many, so that
    // adding one costs little and the memory stays close to what they take.
    static constexpr std::size_t kRecent = 256;
    void merge();

    std::vector<FileIdentity> sorted_;
    std::vector<FileIdentity> recent_;
    std::set<std::string> unidentified_;
};

}  // namespace tavrin
