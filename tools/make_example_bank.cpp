// Writes the example bank, examples/x3demo.pcg, from its description.
//   make_example_bank examples/x3demo.pcg
#include <cstdio>
#include <fstream>

#include "example_bank.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_bank FILE.pcg\n");
        return 2;
    }
    const std::string bytes = tavrin::bankBytes(tavrin::exampleBank());
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_example_bank: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
