#include "names/controller_names.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tavrin {
namespace {

std::map<unsigned, std::string_view> byNumber() {
    std::map<unsigned, std::string_view> names;
    for (const ControllerName& controller : controllerNames())
        names.emplace(controller.number, controller.name);
    return names;
}

TEST(ControllerNames, AscendingDistinctPlainNamesBelow128) {
    const std::span<const ControllerName> controllers = controllerNames();
    ASSERT_EQ(controllers.size(), 72u);
    std::set<std::string_view> distinct;
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        const ControllerName& c = controllers[i];
        EXPECT_LT(c.number, 128u);
        if (i > 0) {
            EXPECT_LT(controllers[i - 1].number, c.number) << c.name;
        }
        EXPECT_FALSE(c.name.empty()) << c.number;
        EXPECT_EQ(c.name.find_first_of(";=[]"), std::string_view::npos) << c.name;
        for (const char ch : c.name) EXPECT_TRUE(ch >= 32 && ch <= 126) << c.name;
        distinct.insert(c.name);
    }
    EXPECT_EQ(distinct.size(), controllers.size());
}

TEST(ControllerNames, NameTheControllersOfMidi) {
    const std::pair<unsigned, std::string_view> cases[] = {
        {0, "Bank Select"},       {1, "Modulation"},        {2, "Breath Controller"},
        {4, "Foot Controller"},   {6, "Data Entry"},        {7, "Volume"},
        {10, "Pan"},              {11, "Expression"},       {19, "General Purpose 4"},
        {32, "Bank Select LSB"},  {38, "Data Entry LSB"},   {64, "Sustain Pedal"},
        {65, "Portamento"},       {66, "Sostenuto"},        {67, "Soft Pedal"},
        {70, "Sound Controller 1"}, {79, "Sound Controller 10"}, {83, "General Purpose 8"},
        {84, "Portamento Control"}, {91, "Effects 1 Depth"}, {95, "Effects 5 Depth"},
        {96, "Data Increment"},   {97, "Data Decrement"},   {98, "NRPN LSB"},
        {99, "NRPN MSB"},         {100, "RPN LSB"},         {101, "RPN MSB"},
        {120, "All Sound Off"},   {121, "Reset All Controllers"}, {123, "All Notes Off"},
        {127, "Poly Mode On"},
    };
    const std::map<unsigned, std::string_view> names = byNumber();
    for (const auto& [number, name] : cases) {
        const auto found = names.find(number);
        ASSERT_NE(found, names.end()) << number;
        EXPECT_EQ(found->second, name) << number;
    }
}

TEST(ControllerNames, NumbersMidiLeavesUndefinedHaveNoName) {
    const std::map<unsigned, std::string_view> names = byNumber();
    std::set<unsigned> undefined = {3, 9, 14, 15, 35, 41, 46, 47, 85, 86, 87, 88, 89, 90};
    for (unsigned n = 20; n <= 31; ++n) undefined.insert(n);
    for (unsigned n = 52; n <= 63; ++n) undefined.insert(n);
    for (unsigned n = 102; n <= 119; ++n) undefined.insert(n);
    for (const unsigned number : undefined) EXPECT_EQ(names.count(number), 0u) << number;
}

// Controllers 32 to 63 are the fine halves of 0 to 31: each named one has
// the name of its coarse half with " LSB", and each named coarse half has one.
TEST(ControllerNames, EveryCoarseControllerHasItsLsb32Higher) {
    const std::map<unsigned, std::string_view> names = byNumber();
    for (unsigned msb = 0; msb < 32; ++msb) {
        const auto coarse = names.find(msb);
        const auto fine = names.find(msb + 32);
        ASSERT_EQ(coarse != names.end(), fine != names.end()) << msb;
        if (coarse != names.end()) {
            EXPECT_EQ(fine->second, std::string(coarse->second) + " LSB") << msb;
        }
    }
}

}  // namespace
}  // namespace tavrin
