// libFuzzer target: converts arbitrary bytes as a bank, in memory, and
// stops at the first converted file that breaks one of its invariants.
#include <cstdio>
#include <cstdlib>

#include "support/ins_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tavrin::testing::InMemoryConversion conversion =
        tavrin::testing::convertInMemory({reinterpret_cast<const char*>(data), size});
    const std::string violation = tavrin::testing::insInvariantViolation(conversion);
    if (!violation.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", violation.c_str());
        std::abort();
    }
    return 0;
}
