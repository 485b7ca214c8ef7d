#include "ins/number_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tavrin {
namespace {

TEST(NumberText, IsPlainDecimal) {
    const std::pair<unsigned, const char*> cases[] = {{0, "0"},       {7, "7"},
                                                      {17, "17"},     {99, "99"},
                                                      {100, "100"},   {127, "127"},   {1005, "1005"}, {7936, "7936"},
                                                      {4294967295u, "4294967295"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(std::string_view(numberText(value)), text) << value;
}

TEST(NumberText, TwoDigitFormPadsSingleDigits) {
    const std::pair<unsigned, const char*> cases[] = {
        {0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {42, "42"}, {99, "99"}, {127, "127"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(std::string_view(twoDigitText(value)), text) << value;
}

}  // namespace
}  // namespace tavrin
