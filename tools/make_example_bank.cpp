// Writes the example bank, examples/x3demo.pcg, from its description, or
// with --worst-case the bank that gives the converter the most work.
//   make_example_bank examples/x3demo.pcg
//   make_example_bank --worst-case FILE.pcg
#include <cstdio>
#include <cstring>
#include <fstream>

#include "example_bank.h"

int main(int argc, char** argv) {
    const bool worstCase = argc == 3 && std::strcmp(argv[1], "--worst-case") == 0;
    if (argc != 2 && !worstCase) {
        std::fprintf(stderr, "usage: make_example_bank [--worst-case] FILE.pcg\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    const std::string bytes =
        tavrin::bankBytes(worstCase ? tavrin::worstCaseBank() : tavrin::exampleBank());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_example_bank: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
