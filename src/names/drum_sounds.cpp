#include "names/drum_sounds.h"

namespace tavrin {
namespace {

// "Sound 165 " to "Sound 255 ", made when the program is built.
static_assert(kDrumSounds >= 100, "the numbers past the table have three digits");
constexpr auto kNumbersPastTheTable = [] {
    std::array<std::array<char, kDrumSoundNameLength>, 256 - kDrumSounds> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t number = kDrumSounds + i;
        names[i] = {'S', 'o', 'u', 'n', 'd', ' ', static_cast<char>('0' + number / 100),
                    static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10),
                    ' '};
    }
    return names;
}();

}  // namespace

// The workstation's drum sounds by number, each name exactly 10 characters,
// trailing blanks included.
const std::array<std::string_view, kDrumSounds> kDrumSoundNames = {
    "No Assign ",  // 0
    "Fat Kick  ",  // 1
    "Rock Kick ",  // 2
    "Ambi.Kick ",  // 3
    "Crisp Kick",  // 4
    "Punch Kick",  // 5
    "Real Kick ",  // 6
    "Dance Kick",  // 7
    "Gated Kick",  // 8
    "ProcesKick",  // 9
    "Metal Kick",  // 10
    "Syn Kick 1",  // 11
    "Syn Kick 2",  // 12
    "Syn Kick 3",  // 13
    "Orch B.Drm",  // 14
    "Snare 1   ",  // 15
    "Snare 2   ",  // 16
    "Snare 3   ",  // 17
    "Snare 4   ",  // 18
    "PicloSnare",  // 19
    "Soft Snare",  // 20
    "LightSnare",  // 21
    "TightSnare",  // 22
    "Ambi.Snare",  // 23
    "Rev Snare ",  // 24
    "RollSnare1",  // 25
    "RollSnare2",  // 26
    "Rock Snare",  // 27
    "GatedSnare",  // 28
    "PowerSnare",  // 29
    "Syn Snare1",  // 30
    "Syn Snare2",  // 31
    "Gun Shot  ",  // 32
    "Brush Slap",  // 33
    "BrushSwish",  // 34
    "BrushSwirl",  // 35
    "Brush Tap ",  // 36
    "Side Stick",  // 37
    "Syn Rim   ",  // 38
    "VocalSnr 1",  // 39
    "VocalSnr 2",  // 40
    "Crash Cyn ",  // 41
    "Crash LP  ",  // 42
    "China Cym ",  // 43
    "China LP  ",  // 44
    "Splash Cym",  // 45
    "Splash LP ",  // 46
    "Orch Crash",  // 47
    "OrchCym LP",  // 48
    "Tite HH   ",  // 49
    "Open HH   ",  // 50
    "Pedal HH  ",  // 51
    "CloseSynHH",  // 52
    "Open SynHH",  // 53
    "Sagat     ",  // 54
    "Ride Edge ",  // 55
    "Ride Cup  ",  // 56
    "Ride Cym 1",  // 57
    "Ride Cym 2",  // 58
    "Tom Hi    ",  // 59
    "Tom Lo    ",  // 60
    "ProcessTom",  // 61
    "SynTom1 Hi",  // 62
    "SynTom1 Lo",  // 63
    "Syn Tom 2 ",  // 64
    "Brush Tom ",  // 65
    "Agogo     ",  // 66
    "Lo Bongo  ",  // 67
    "Hi Bongo  ",  // 68
    "Slap Bongo",  // 69
    "Claves    ",  // 70
    "Syn Claves",  // 71
    "Open Conga",  // 72
    "Slap Conga",  // 73
    "Palm Conga",  // 74
    "Mute Conga",  // 75
    "Baya 1    ",  // 76
    "Baya 2    ",  // 77
    "Tabla 1   ",  // 78
    "Tabla 2   ",  // 79
    "Tabla 3   ",  // 80
    "Maracas   ",  // 81
    "Cabasa    ",  // 82
    "SynMaracas",  // 83
    "MuteTriang",  // 84
    "OpenTriang",  // 85
    "Tambourine",  // 86
    "Cowbell   ",  // 87
    "SynCowbell",  // 88
    "R-Timbal  ",  // 89
    "Hi Timbal ",  // 90
    "Lo Timbal ",  // 91
    "WoodBlock1",  // 92
    "WoodBlock2",  // 93
    "WoodBlock3",  // 94
    "Hand Claps",  // 95
    "Syn Claps ",  // 96
    "Zap 1     ",  // 97
    "Zap 2     ",  // 98
    "Scratch Hi",  // 99
    "Scratch Lo",  // 100
    "ScratchDbl",  // 101
    "Thing     ",  // 102
    "Mute Cuica",  // 103
    "Open Cuica",  // 104
    "Vibraslap ",  // 105
    "Guiro S   ",  // 106
    "Guiro L   ",  // 107
    "Castanet  ",  // 108
    "FingerSnap",  // 109
    "Timbales  ",  // 110
    "Kalimba 1 ",  // 111
    "Kalimba 2 ",  // 112
    "Marimba 1 ",  // 113
    "Marimba 2 ",  // 114
    "Marimba 3 ",  // 115
    "Marimba 4 ",  // 116
    "Xylofon 1 ",  // 117
    "Xylofon 2 ",  // 118
    "Xylofon 3 ",  // 119
    "Log Drum 1",  // 120
    "Log Drum 2",  // 121
    "Log Drum 3",  // 122
    "Log Drum 4",  // 123
    "Log Drum 5",  // 124
    "Snap      ",  // 125
    "BrightBell",  // 126
    "Metal Bell",  // 127
    "Gamelan 1 ",  // 128
    "Gamelan 2 ",  // 129
    "Celeste   ",  // 130
    "Glocken   ",  // 131
    "Vibe 1    ",  // 132
    "Vibe 2    ",  // 133
    "Vibe 3    ",  // 134
    "Vibe 4    ",  // 135
    "Pole      ",  // 136
    "TubulBell1",  // 137
    "TubulBell2",  // 138
    "TubulBell3",  // 139
    "Gt Scratch",  // 140
    "Chic 1    ",  // 141
    "Chic 2    ",  // 142
    "Spectrum 1",  // 143
    "Spectrum 2",  // 144
    "Stadium   ",  // 145
    "BrushNoise",  // 146
    "Gt Slide  ",  // 147
    "Bell Tree ",  // 148
    "Tri Roll  ",  // 149
    "JingleBell",  // 150
    "Whistle S ",  // 151
    "Whistle L ",  // 152
    "Timpani   ",  // 153
    "Taiko Hi  ",  // 154
    "Taiko Lo  ",  // 155
    "Music Box1",  // 156
    "Music Box2",  // 157
    "Clicker 1 ",  // 158
    "Clicker 2 ",  // 159
    "Clicker 3 ",  // 160
    "Crickets  ",  // 161
    "Orch Hit  ",  // 162
    "Metronome1",  // 163
    "Metronome2",  // 164
};

std::string_view drumSoundName(std::uint8_t number) {
    if (number < kDrumSounds) return kDrumSoundNames[number];
    const auto& name = kNumbersPastTheTable[number - kDrumSounds];
    return {name.data(), name.size()};
}

}  // namespace tavrin
