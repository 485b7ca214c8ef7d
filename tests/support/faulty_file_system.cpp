#include "support/faulty_file_system.h"

namespace tavrin::testing {
namespace {

class FaultyInputFile final : public InputFile {
public:
    FaultyInputFile(FaultyFileSystem& files, std::unique_ptr<InputFile> real)
        : files_(files), real_(std::move(real)) {}

    std::uint64_t length() const override { return real_->length(); }
    Status readAt(std::uint64_t offset, std::span<std::uint8_t> buffer, std::size_t& got) override {
        got = 0;
        if (files_.failsNow(Operation::ReadBank))
            return files_.failure(Operation::ReadBank, FileRole::Bank);
        return real_->readAt(offset, buffer, got);
    }
    Status close() override {
        Status status = real_->close();
        if (files_.failsNow(Operation::CloseBank))
            return files_.failure(Operation::CloseBank, FileRole::Bank);
        return status;
    }

private:
    FaultyFileSystem& files_;
    std::unique_ptr<InputFile> real_;
};

class FaultyOutputFile final : public OutputFile {
public:
    FaultyOutputFile(FaultyFileSystem& files, std::unique_ptr<OutputFile> real)
        : files_(files), real_(std::move(real)) {}

    Status write(std::string_view bytes) override {
        if (files_.failsNow(Operation::WriteOutput))
            return files_.failure(Operation::WriteOutput, FileRole::Output);
        return real_->write(bytes);
    }
    Status sync() override {
        if (files_.failsNow(Operation::SyncOutput))
            return files_.failure(Operation::SyncOutput, FileRole::Output);
        return real_->sync();
    }
    Status close() override {
        Status status = real_->close();
        if (files_.failsNow(Operation::CloseOutput))
            return files_.failure(Operation::CloseOutput, FileRole::Output);
        return status;
    }
    Status replaceTarget() override {
        if (files_.failsNow(Operation::ReplaceOutput))
            return files_.failure(Operation::ReplaceOutput, FileRole::Output);
        return real_->replaceTarget();
    }
    Status replaceTargetKeepingOld() override {
        if (files_.failsNow(Operation::ReplaceOutput))
            return files_.failure(Operation::ReplaceOutput, FileRole::Output);
        return real_->replaceTargetKeepingOld();
    }
    Status syncDirectory() override {
        if (files_.failsNow(Operation::SyncDirectory))
            return files_.failure(Operation::SyncDirectory, FileRole::Output);
        return real_->syncDirectory();
    }

private:
    FaultyFileSystem& files_;
    std::unique_ptr<OutputFile> real_;
};

}  // namespace

Status FaultyFileSystem::listDirectory(const std::string& directory,
                                       std::vector<std::string>& names, bool& listed) {
    listed = false;
    if (failsNow(Operation::FindPath)) return failure(Operation::FindPath, FileRole::Bank);
    return real_.listDirectory(directory, names, listed);
}

Status FaultyFileSystem::openForReading(const std::string& path,
                                        std::unique_ptr<InputFile>& file) {
    if (failsNow(Operation::OpenBank)) return failure(Operation::OpenBank, FileRole::Bank);
    std::unique_ptr<InputFile> real;
    Status status = real_.openForReading(path, real);
    if (!status.ok() || real == nullptr) return status;
    // Learning the length is part of opening.
    if (failsNow(Operation::BankLength)) return failure(Operation::BankLength, FileRole::Bank);
    file = std::make_unique<FaultyInputFile>(*this, std::move(real));
    return {};
}

Status FaultyFileSystem::checkReplaceable(const std::string& path) {
    if (failsNow(Operation::CheckOutput)) return failure(Operation::CheckOutput, FileRole::Output);
    return real_.checkReplaceable(path);
}

Status FaultyFileSystem::makeDirectory(const std::string& path, bool& made) {
    made = false;
    if (failsNow(Operation::MakeDirectory)) return failure(Operation::MakeDirectory, FileRole::Output);
    return real_.makeDirectory(path, made);
}

Status FaultyFileSystem::createOutput(const std::string& target,
                                      std::unique_ptr<OutputFile>& file) {
    if (failsNow(Operation::CreateOutput))
        return failure(Operation::CreateOutput, FileRole::Output);
    std::unique_ptr<OutputFile> real;
    Status status = real_.createOutput(target, real);
    if (!status.ok()) return status;
    file = std::make_unique<FaultyOutputFile>(*this, std::move(real));
    return {};
}

}  // namespace tavrin::testing
