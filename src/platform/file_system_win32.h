#pragma once

#include "platform/file_system.h"

namespace tavrin {

// Files through the narrow (ANSI) Win32 calls, in binary: the bytes of a
// name and of the .ins file go through unchanged.
class WindowsFileSystem final : public FileSystem {
public:
    bool hasDriveDesignators() const override;
    Status listDirectory(const std::string& directory, std::vector<std::string>& names,
                         bool& listed) override;
    Status openForReading(const std::string& path,
                          std::unique_ptr<InputFile>& file) override;
    Status checkReplaceable(const std::string& path) override;
    Status createOutput(const std::string& target,
                        std::unique_ptr<OutputFile>& file) override;
};

}  // namespace tavrin
