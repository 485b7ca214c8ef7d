#pragma once

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/terminal.h"

// The operating system this program is built for. Each class has one
// implementation per system (file_system_posix.cpp, file_system_win32.cpp
// and so on), and CMake builds the one that fits.
namespace tavrin {

// On POSIX, files through the POSIX.1-2008 calls. On Windows, through the
// narrow (ANSI) Win32 calls and in binary, so that the bytes of a name and of
// the .ins file go through unchanged.
class HostFileSystem final : public FileSystem {
public:
    bool hasDriveDesignators() const override;
    unsigned parallelWrites() const override;
    std::size_t openFilesAllowed() override;
    Status listDirectory(const std::string& directory, std::vector<std::string>& names,
                         bool& listed) override;
    Status openForReading(const std::string& path, std::unique_ptr<InputFile>& file) override;
    Status checkReplaceable(const std::string& path) override;
    std::optional<FileIdentity> identify(const std::string& path) override;
    std::optional<FileIdentity> identifyEntry(const std::string& path) override;
    Status makeDirectory(const std::string& path, bool& made) override;
    Status createOutput(const std::string& target, std::unique_ptr<OutputFile>& file) override;
};

class HostTerminal final : public Terminal {
public:
    Status write(std::string_view bytes) override;
    std::string_view lineEnd() const override;
    bool isInteractive() override;
    void waitForKey() override;
};

class HostClock final : public Clock {
public:
    CivilDate localDate() override;
    std::optional<std::string> sourceDateEpoch() override;
};

}  // namespace tavrin
