#include "ins/number_text.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(NumberText, IsPlainDecimal) {
    const std::pair<unsigned, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {17, "17"}, {99, "99"}, {127, "127"}, {7936, "7936"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

TEST(NumberText, TwoDigitFormPadsSingleDigits) {
    const std::pair<unsigned, const char*> cases[] = {
        {0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {42, "42"}, {99, "99"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(twoDigitText(value), text) << value;
}

}  // namespace
}  // namespace tavrin
