#pragma once

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "support/forwarding_file_system.h"

namespace tavrin::testing {

// The real file system, its writes on as many threads as the host's, but
// every sync, close and letting go of an output file slowed, so that the
// threads that run them overlap the others' work for long: a race between
// them then has room to show, which ThreadSanitizer tells. The delay is a
// few milliseconds, or TAVRIN_TEST_SLOW_MS where that is set (the
// ThreadSanitizer tests set it higher).
class SlowFileSystem : public ForwardingFileSystem {
public:
    unsigned parallelWrites() const override { return real_.parallelWrites(); }
    std::size_t openFilesAllowed() override { return real_.openFilesAllowed(); }
    Status createOutput(const std::string& target, std::unique_ptr<OutputFile>& file) override {
        std::unique_ptr<OutputFile> real;
        Status status = real_.createOutput(target, real);
        if (status.ok()) file = std::make_unique<SlowOutput>(std::move(real));
        return status;
    }

    static std::chrono::milliseconds delay() {
        static const std::chrono::milliseconds set = [] {
            const char* text = std::getenv("TAVRIN_TEST_SLOW_MS");
            return std::chrono::milliseconds(text != nullptr ? std::atoi(text) : 2);
        }();
        return set;
    }

private:
    class SlowOutput final : public ForwardingOutputFile {
    public:
        explicit SlowOutput(std::unique_ptr<OutputFile> real) : ForwardingOutputFile(std::move(real)) {}
        ~SlowOutput() override { std::this_thread::sleep_for(delay()); }
        Status sync() override {
            std::this_thread::sleep_for(delay());
            return real_->sync();
        }
        Status close() override {
            std::this_thread::sleep_for(delay());
            return real_->close();
        }
    };
};

}  // namespace tavrin::testing
