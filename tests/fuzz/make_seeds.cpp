// Writes the fuzzer's seed corpus into a directory: the fixture banks, whole
// and cut short at the places where the bank's parts begin.
//   make_fuzz_seeds DIR
#include <cstdio>
#include <fstream>

#include "support/fixture_banks.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    for (const tavrin::testing::FixtureBank& fixture : tavrin::testing::fixtureBanks()) {
        const std::string bytes = tavrin::bankBytes(fixture.bank);
        for (const std::size_t size : {bytes.size(), std::size_t{3}, std::size_t{4136},
                                       std::size_t{20386}, std::size_t{53026}}) {
            if (size > bytes.size()) continue;
            const std::string path =
                std::string(argv[1]) + "/" + fixture.name + "-" + std::to_string(size);
            std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        }
    }
    return 0;
}
