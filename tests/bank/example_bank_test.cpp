#include <gtest/gtest.h>


#include "example_bank.h"
#include "support/file_bytes.h"

namespace tavrin {
namespace {

// The bundled example bank is exactly what its generator makes from the
// description in tools/example_bank.cpp.
TEST(ExampleBank, CommittedFileIsWhatTheGeneratorMakes) {
    const std::string committed = testing::fileBytes(TAVRIN_EXAMPLE_BANK);
    EXPECT_TRUE(committed == bankBytes(exampleBank()))
        << "run make_example_bank examples/x3demo.pcg and review the change";
}

}  // namespace
}  // namespace tavrin
