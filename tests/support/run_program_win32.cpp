#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/run_program.h"

namespace tavrin::testing {
namespace {

constexpr DWORD kTimeLimitMs = 20000;

// One argument as the C runtime splits a command line: in quotes, with
// backslashes doubled where a quote follows them.
std::string quoted(const std::string& argument) {
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + "\"";
}

// The test's own environment with the run's variables added.
std::string environmentBlock(const std::vector<std::string>& added) {
    std::string block;
    char* current = GetEnvironmentStringsA();
    for (const char* variable = current; *variable != '\0'; variable += std::strlen(variable) + 1)
        block.append(variable).push_back('\0');
    FreeEnvironmentStringsA(current);
    for (const std::string& variable : added) block.append(variable).push_back('\0');
    block.push_back('\0');
    return block;
}

void drain(HANDLE pipe, std::string& into) {
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) into.append(buffer, read);
}

}  // namespace

ProgramResult runProgram(const std::string& program, const ProgramRun& run) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    std::string commandLine = quoted(program);
    for (const std::string& argument : run.arguments) {
        commandLine += ' ';
        commandLine += quoted(argument);
    }
    std::string environment = environmentBlock(run.environment);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        environment.data(),
                                        run.directory.empty() ? nullptr : run.directory.c_str(),
                                        &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(input);
    if (!started) throw std::runtime_error("CreateProcess failed for " + program);

    ProgramResult result;
    std::thread errors([&] { drain(errRead, result.errors); });
    drain(outRead, result.output);
    if (WaitForSingleObject(process.hProcess, kTimeLimitMs) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 9999);
    errors.join();
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    result.exitStatus = status == 9999 ? -1 : static_cast<int>(status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

}  // namespace tavrin::testing
