#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace tavrin::testing {

// The real file system and its output files with every call passed on: a
// test's stand-in derives from them and overrides only the calls it
// changes. How many writes run at once and how many files may be open are
// the interface's own defaults (1, 1024), not the host's, unless a
// stand-in says otherwise.
class ForwardingOutputFile : public OutputFile {
public:
    explicit ForwardingOutputFile(std::unique_ptr<OutputFile> real) : real_(std::move(real)) {}
    Status write(std::string_view bytes) override { return real_->write(bytes); }
    Status sync() override { return real_->sync(); }
    Status close() override { return real_->close(); }
    Status replaceTarget() override { return real_->replaceTarget(); }
    Status replaceTargetKeepingOld() override { return real_->replaceTargetKeepingOld(); }
    Status syncDirectory() override { return real_->syncDirectory(); }

protected:
    std::unique_ptr<OutputFile> real_;
};

class ForwardingFileSystem : public FileSystem {
public:
    bool hasDriveDesignators() const override { return real_.hasDriveDesignators(); }
    Status listDirectory(const std::string& directory, std::vector<std::string>& names,
                         bool& listed) override {
        return real_.listDirectory(directory, names, listed);
    }
    Status openForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
        return real_.openForReading(path, file);
    }
    Status checkReplaceable(const std::string& path) override { return real_.checkReplaceable(path); }
    std::optional<FileIdentity> identify(const std::string& path) override {
        return real_.identify(path);
    }
    Status makeDirectory(const std::string& path, bool& made) override {
        return real_.makeDirectory(path, made);
    }
    Status createOutput(const std::string& target, std::unique_ptr<OutputFile>& file) override {
        return real_.createOutput(target, file);
    }

protected:
    HostFileSystem real_;
};

}  // namespace tavrin::testing
