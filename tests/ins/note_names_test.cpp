#include "ins/note_names.h"

#include <gtest/gtest.h>

#include "names/drum_sounds.h"
#include "support/recording_progress.h"
#include "support/ins_lines.h"

namespace tavrin {
namespace {

using testing::RecordingProgress;
using testing::linesWritten;

TEST(DrumSounds, TableHas165NamesOfTenCharacters) {
    ASSERT_EQ(kDrumSoundNames.size(), 165u);
    for (std::size_t i = 0; i < kDrumSoundNames.size(); ++i)
        EXPECT_EQ(kDrumSoundNames[i].size(), 10u) << i;
    const std::pair<std::size_t, std::string_view> samples[] = {
        {0, "No Assign "},   {1, "Fat Kick  "},   {9, "ProcesKick"},   {10, "Metal Kick"},
        {15, "Snare 1   "},  {49, "Tite HH   "},  {50, "Open HH   "},  {59, "Tom Hi    "},
        {60, "Tom Lo    "},  {99, "Scratch Hi"},  {100, "Scratch Lo"}, {119, "Xylofon 3 "},
        {120, "Log Drum 1"}, {159, "Clicker 2 "}, {160, "Clicker 3 "}, {163, "Metronome1"},
        {164, "Metronome2"},
    };
    for (const auto& [number, name] : samples) EXPECT_EQ(kDrumSoundNames[number], name) << number;
}

Kit kitOf(std::initializer_list<KitEntry> entries) {
    Kit kit{};
    std::size_t e = 0;
    for (const KitEntry& entry : entries) kit[e++] = entry;
    return kit;
}

std::vector<std::string> assigned(const KeyMap& keys) {
    std::vector<std::string> lines;
    for (std::size_t key = 0; key < keys.size(); ++key) {
        if (keys[key]) lines.push_back(std::to_string(key) + "=" + std::string(*keys[key]));
    }
    return lines;
}

TEST(KeyMap, AppliesEntriesInOrder) {
    struct Case {
        const char* what;
        Kit kit;
        std::vector<std::string> keys;
    };
    Kit laterWins{};
    laterWins[3] = {1, 36};
    laterWins[10] = {11, 36};
    Kit allAbove127;
    allAbove127.fill(KitEntry{1, 200});
    const Case cases[] = {
        {"all entries sound 0 on key 0", Kit{}, {"0=No Assign "}},
        {"the later entry on a key wins", laterWins, {"0=No Assign ", "36=Syn Kick 1"}},
        {"keys above 127 assign nothing and overwrite nothing",
         kitOf({{1, 36}, {2, 128}, {3, 164}, {4, 255}, {5, 127}}),
         {"0=No Assign ", "36=Fat Kick  ", "127=Punch Kick"}},
        {"sounds past the table",
         kitOf({{165, 40}, {200, 41}, {255, 42}, {164, 43}}),
         {"0=No Assign ", "40=Sound 165 ", "41=Sound 200 ", "42=Sound 255 ", "43=Metronome2"}},
        {"sound 0 on a key of its own", kitOf({{0, 60}}), {"0=No Assign ", "60=No Assign "}},
        {"every entry above key 127", allAbove127, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(assigned(buildKeyMap(c.kit)), c.keys) << c.what;
}

TEST(KeyMap, FullKitAssignsSixtyKeys) {
    Kit kit;
    for (std::size_t e = 0; e < kKitEntries; ++e)
        kit[e] = {static_cast<std::uint8_t>(e + 1), static_cast<std::uint8_t>(127 - e)};
    const std::vector<std::string> keys = assigned(buildKeyMap(kit));
    ASSERT_EQ(keys.size(), 60u);
    EXPECT_EQ(keys.front(), "68=Tom Lo    ");  // entry 59: sound 60 on key 68
    EXPECT_EQ(keys.back(), "127=Fat Kick  ");
}

TEST(NoteNames, WritesHeadingThenFourKitsInKeyOrder) {
    BankImage image;
    image.kit[0] = kitOf({{2, 40}, {1, 36}, {15, 38}});
    for (KitEntry& entry : image.kit[0]) {
        if (entry.soundNumber == 0) entry.key = 36;  // the unused entries overwrite key 36
    }
    image.kit[1] = kitOf({{57, 51}, {41, 49}});
    for (KitEntry& entry : image.kit[1]) {
        if (entry.soundNumber == 0) entry = {57, 51};
    }
    image.kit[3] = kitOf({{37, 37}});

    RecordingProgress progress;
    const std::vector<std::string> lines = linesWritten(
        [&](InsWriter& out) { writeNoteNameSections(out, image, "MYBANK", progress); });
    const std::vector<std::string> expected = {
        "",
        "; ----------------------------------------------------------------------",
        "",
        ".Note Names",
        "",
        "",
        "[Korg X3 MYBANK Kit A1]",
        "36=No Assign ",
        "38=Snare 1   ",
        "40=Rock Kick ",
        "",
        "[Korg X3 MYBANK Kit A2]",
        "49=Crash Cyn ",
        "51=Ride Cym 1",
        "",
        "[Korg X3 MYBANK Kit B1]",
        "0=No Assign ",
        "",
        "[Korg X3 MYBANK Kit B2]",
        "0=No Assign ",
        "37=Side Stick",
        "",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(progress.told, "kkkk");
}

}  // namespace
}  // namespace tavrin
