#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/error_map_posix.h"
#include "platform/host.h"

namespace tavrin::testing {

// Fails one call of one file operation with an errno value, as the system
// would report it; every other call goes to the real file system. Without a
// fault it counts the calls of each operation.
struct Fault {
    Operation operation;
    int call;   // 1 for the first call of that operation
    int error;  // errno value
};

class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(std::optional<Fault> fault = std::nullopt) : fault_(fault) {}

    std::map<Operation, int> calls;

    // Counts the call and tells whether it is the one to fail.
    bool failsNow(Operation operation) {
        const int call = ++calls[operation];
        return fault_ && fault_->operation == operation && fault_->call == call;
    }
    Status failure(Operation operation, FileRole role) const {
        return Status(messageForErrno(fault_->error, role), operation);
    }

    bool hasDriveDesignators() const override { return real_.hasDriveDesignators(); }
    Status listDirectory(const std::string& directory, std::vector<std::string>& names,
                         bool& listed) override;
    Status openForReading(const std::string& path, std::unique_ptr<InputFile>& file) override;
    Status checkReplaceable(const std::string& path) override;
    std::optional<FileIdentity> identify(const std::string& path) override {
        return real_.identify(path);
    }
    Status makeDirectory(const std::string& path, bool& made) override;
    Status createOutput(const std::string& target, std::unique_ptr<OutputFile>& file) override;

private:
    std::optional<Fault> fault_;
    HostFileSystem real_;
};

}  // namespace tavrin::testing
