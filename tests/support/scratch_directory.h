#pragma once

#include <string>
#include <vector>

namespace tavrin::testing {

// A new empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const;
    void makeDirectory(const std::string& name) const;
    std::string read(const std::string& name) const;
    // The names below the directory, sorted, directories ending in "/".
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

}  // namespace tavrin::testing
