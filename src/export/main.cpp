#include <string>
#include <vector>

#include "export/export_run.h"
#include "platform/error_stream.h"
#include "platform/platform.h"
#include "platform/signals.h"

namespace {

// Lines to standard output and standard error, ended as the system ends them.
class HostReports final : public tavrin::ExportReports {
public:
    explicit HostReports(tavrin::Terminal& terminal) : terminal_(terminal) {}

    tavrin::Status output(std::string_view line) override {
        return terminal_.write(std::string(line) + std::string(terminal_.lineEnd()));
    }
    void problem(std::string_view line) override {
        tavrin::writeStandardError(std::string(line) + std::string(terminal_.lineEnd()));
    }

private:
    tavrin::Terminal& terminal_;
};

}  // namespace

int main(int argc, char** argv) {
    tavrin::prepareSignals();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    tavrin::Platform& platform = tavrin::hostPlatform();
    HostReports reports(platform.terminal);
    return tavrin::runExport(arguments, platform.files, platform.clock, reports);
}
