#include "names/gm_sounds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tavrin {
namespace {

// A name goes into an .ins file as the text after "n=": printable ASCII, and
// nothing that a reader takes for a comment, a heading or a second "=".
void expectPlainName(std::string_view name, const std::string& where) {
    EXPECT_FALSE(name.empty()) << where;
    EXPECT_EQ(name.find_first_of(";=[]"), std::string_view::npos) << where << ": " << name;
    for (const char c : name) EXPECT_TRUE(c >= 32 && c <= 126) << where << ": " << name;
    EXPECT_NE(name.front(), ' ') << where;
    EXPECT_NE(name.back(), ' ') << where;
}

TEST(GmSounds, ProgramsAreTheSoundSetsHundredAndTwentyEight) {
    ASSERT_EQ(kGmProgramNames.size(), 128u);
    std::set<std::string_view> distinct;
    for (std::size_t p = 0; p < kGmProgramNames.size(); ++p) {
        expectPlainName(kGmProgramNames[p], "program " + std::to_string(p));
        distinct.insert(kGmProgramNames[p]);
    }
    EXPECT_EQ(distinct.size(), kGmProgramNames.size());
}

// The first and last program of each of the sixteen families of eight.
TEST(GmSounds, FamiliesBeginAndEndWhereTheSoundSetPutsThem) {
    const std::pair<unsigned, std::string_view> cases[] = {
        {0, "Acoustic Grand Piano"},    {7, "Clavi"},
        {8, "Celesta"},                 {15, "Dulcimer"},
        {16, "Drawbar Organ"},          {23, "Tango Accordion"},
        {24, "Acoustic Guitar (nylon)"}, {31, "Guitar harmonics"},
        {32, "Acoustic Bass"},          {39, "Synth Bass 2"},
        {40, "Violin"},                 {47, "Timpani"},
        {48, "String Ensemble 1"},      {55, "Orchestra Hit"},
        {56, "Trumpet"},                {63, "SynthBrass 2"},
        {64, "Soprano Sax"},            {71, "Clarinet"},
        {72, "Piccolo"},                {79, "Ocarina"},
        {80, "Lead 1 (square)"},        {87, "Lead 8 (bass + lead)"},
        {88, "Pad 1 (new age)"},        {95, "Pad 8 (sweep)"},
        {96, "FX 1 (rain)"},            {103, "FX 8 (sci-fi)"},
        {104, "Sitar"},                 {111, "Shanai"},
        {112, "Tinkle Bell"},           {119, "Reverse Cymbal"},
        {120, "Guitar Fret Noise"},     {127, "Gunshot"},
    };
    for (const auto& [program, name] : cases) EXPECT_EQ(kGmProgramNames[program], name) << program;
}

TEST(GmSounds, PercussionMapNamesKeys35To81) {
    EXPECT_EQ(kFirstGmPercussionKey, 35u);
    EXPECT_EQ(kLastGmPercussionKey, 81u);
    ASSERT_EQ(kGmPercussionNames.size(), 47u);
    std::set<std::string_view> distinct;
    for (std::size_t k = 0; k < kGmPercussionNames.size(); ++k) {
        expectPlainName(kGmPercussionNames[k], "key " + std::to_string(35 + k));
        distinct.insert(kGmPercussionNames[k]);
    }
    EXPECT_EQ(distinct.size(), kGmPercussionNames.size());

    const std::pair<unsigned, std::string_view> cases[] = {
        {35, "Acoustic Bass Drum"}, {36, "Bass Drum 1"},    {38, "Acoustic Snare"},
        {42, "Closed Hi Hat"},      {46, "Open Hi-Hat"},    {49, "Crash Cymbal 1"},
        {56, "Cowbell"},            {59, "Ride Cymbal 2"},  {60, "Hi Bongo"},
        {69, "Cabasa"},             {75, "Claves"},         {80, "Mute Triangle"},
        {81, "Open Triangle"},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(kGmPercussionNames[key - kFirstGmPercussionKey], name) << key;
}

}  // namespace
}  // namespace tavrin
