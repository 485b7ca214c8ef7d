// Writes ROMDEFS.INS, the companion file of every converted bank, to the
// path given; examples/ROMDEFS.INS is its output.
//   make_romdefs examples/ROMDEFS.INS
#include <cstdio>
#include <fstream>

#include "ins/romdefs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_romdefs FILE.INS\n");
        return 2;
    }
    const std::string bytes = tavrin::romDefinitionsBytes();
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_romdefs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
