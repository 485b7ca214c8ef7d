// A program that makes three temporary outputs in the directory it is
// given, tells its standard output that they are there, and waits to be
// ended: for the test of what a console's Ctrl+Break leaves behind. Given
// "remove" after the directory, it removes them itself as the console
// control handler does, and ends as the handler's program ends.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/pending_output.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    tavrin::HostFileSystem files;
    std::vector<std::unique_ptr<tavrin::OutputFile>> outputs;
    for (const char* name : {"\\a.ins", "\\b.ins", "\\c.ins"}) {
        std::unique_ptr<tavrin::OutputFile> output;
        if (!files.createOutput(std::string(argv[1]) + name, output).ok()) return 3;
        if (!output->write("part of a file").ok()) return 4;
        outputs.push_back(std::move(output));
    }
    DWORD written = 0;
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "r", 1, &written, nullptr) || written != 1) return 5;
    if (std::string(argv[2]) == "remove") {
        if (tavrin::removePendingOutputs(CTRL_C_EVENT)) tavrin::endWith(CTRL_C_EVENT);
        return 6;
    }
    for (;;) Sleep(INFINITE);
}
