#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "example_bank.h"

namespace tavrin {
namespace {

// The bundled example bank is exactly what its generator makes from the
// description in tools/example_bank.cpp.
TEST(ExampleBank, CommittedFileIsWhatTheGeneratorMakes) {
    std::ifstream file(TAVRIN_EXAMPLE_BANK, std::ios::binary);
    ASSERT_TRUE(file) << TAVRIN_EXAMPLE_BANK;
    const std::string committed((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    EXPECT_TRUE(committed == bankBytes(exampleBank()))
        << "run make_example_bank examples/x3demo.pcg and review the change";
}

}  // namespace
}  // namespace tavrin
