#include "example_bank.h"

namespace tavrin {
namespace {

constexpr const char* kNames[kPrograms] = {
    // Bank A
    "Piano 16' ", "E.Grand   ", "Rhodes EP ", "Dyno EP   ", "Clavinet  ",
    "Harpsichrd", "Vibraphone", "Marimba   ", "Tubular   ", "Celesta   ",
    "DrawOrgan1", "Perc Organ", "Rock Organ", "Church Org", "Musette   ",
    "Harmonica ", "Nylon Gtr ", "Steel Gtr ", "Jazz Gtr  ", "Clean Gtr ",
    "Muted Gtr ", "Overdrive ", "Dist Gtr  ", "Harmonics ", "Acoust Bs ",
    "Finger Bs ", "Pick Bass ", "Fretless  ", "Slap Bass ", "Synth Bs 1",
    "Violin    ", "Viola     ", "Cello     ", "Contrabass", "Tremolo St",
    "Pizzicato ", "Harp      ", "Timpani   ", "Strings   ", "Slow Str  ",
    "SynStrings", "Choir Aahs", "Voice Oohs", "Syn Voice ", "Orch Hit  ",
    "Trumpet   ", "Trombone  ", "Tuba      ", "Mute Tpt  ", "Fr.Horn   ",
    "Brass Sect", "SynBrass 1", "Soprano Sx", "Alto Sax  ", "Tenor Sax ",
    "Bari Sax  ", "Oboe      ", "Eng.Horn  ", "Bassoon   ", "Clarinet  ",
    "Piccolo   ", "Flute     ", "Recorder  ", "Pan Flute ", "Bottle    ",
    "Shakuhachi", "Whistle   ", "Ocarina   ", "SquareJ---", "SawLd-S-- ",
    "Calliope  ", "Chiff Lead", "Charang   ", "Solo Vox  ", "Fifth Lead",
    "Bass&Lead ", "Pno&Str   ", "EP&Pad    ", "Str&Horn  ", "Choir&Str ",
    "Bowed Pad ", "Metal Pad ", "Halo Pad  ", "Sweep--A- ", "Rain      ",
    "Soundtrack", "Crystal   ", "Atmosphere", "Brightness", "Goblin    ",
    "Echo Drops", "Star Theme", "Sitar     ", "Banjo     ", "Rock Kit  ",
    "Jazz Kit  ", "Dance Kit ", "Ambi Kit  ", "GM Kit    ", "Power Kit ",
    // Bank B
    "Big Stack ", "Analog Bs ", "Acid Bass ", "Rubber Bs ", "Wow Bass  ",
    "Sub Bass  ", "Moog Lead ", "Sync Lead ", "WhistleLd ", "Prophet   ",
    "Juno Pad  ", "OB Strings", "Glass Pad ", "Wind Chime", "Noise Pad ",
    "Vox Pad   ", "Arp Seq   ", "Pulse Seq ", "Trance Gtr", "Hoover    ",
    "Koto      ", "Kalimba   ", "Bagpipe   ", "Fiddle    ", "Shanai    ",
    "Steel Drum", "Gamelan   ", "Log Drums ", "Tabla Loop", "Taiko     ",
    "Brush Kit ", "Orch Perc ", "Latin Perc", "Hip Kit   ", "Brush Jazz",
    "FM Piano  ", "Toy Piano ", "Honky Tonk", "Saloon Pno", "Stage EP  ",
    "Wurly     ", "Tine EP   ", "Pad EP    ", "Bell EP   ", "Glocken   ",
    "Music Box ", "Crotales  ", "Bell Tree ", "Chimes    ", "Carillon  ",
    "Jazz Organ", "Full Organ", "Reed Organ", "Accordion ", "Bandoneon ",
    "12Str Gtr ", "Mandolin  ", "Funk Gtr  ", "Wah Gtr   ", "Feedback  ",
    "Lead Gtr  ", "Power Chrd", "Slide Gtr ", "Pedal Stel", "Dobro     ",
    "Upright Bs", "Jazz Bass ", "Stick Bass", "Fat Bass  ", "Synth Bs 2",
    "Ensemble  ", "Chamber   ", "Marcato   ", "Spiccato  ", "Tremolando",
    "Octave Str", "Film Str  ", "Solo Cello", "Solo Viola", "Solo Vln  ",
    "Gospel Ch ", "Boys Choir", "Scat Voice", "Breath Pad", "Whisper   ",
    "Flugelhorn", "Cornet    ", "Euphonium ", "Big Band  ", "Horn Sect ",
    "Sax Sect  ", "Soft Sax  ", "Growl Sax ", "Pan Pipes ", "Andes Flt ",
    "Sweep Lead", "Mono Lead ", "Bender    ", "Hard Sync ", "Metronome ",
};

// The combinations, A00 to B99.
constexpr const char* kCombinationNames[kCombinations] = {
    // Bank A
    "Grand&Str ", "Piano Pad ", "EP Layer  ", "Rhodes Vox", "Clav Funk ",
    "Harpsi Orc", "Vibe Trio ", "Marimba Ld", "Bell Choir", "Celesta Pd",
    "Gospel Org", "Rock Org 2", "Church Big", "Musette Du", "Harp&Flute",
    "Folk Gtrs ", "Jazz Combo", "Steel Pad ", "Gtr Stack ", "Muted Funk",
    "Split Bass", "Walk&Ride ", "Slap Split", "Fretless W", "SynBass Ld",
    "String Orc", "Chamber 4 ", "Cello Duet", "Pizz Split", "Harp Gliss",
    "Film Score", "Epic Brass", "Brass&Str ", "Horn Sect ", "Big Band  ",
    "Sax Choir ", "Reed Trio ", "Wood Winds", "Flute Pad ", "Pan Choir ",
    "Orch Tutti", "Choir&Org ", "Voices Pad", "Vox Layers", "Hit&Brass ",
    "Lead Stack", "Sync Split", "Saw Unison", "Square Duo", "Fifths Ld ",
    "Pad Sweep ", "Glass Bell", "Halo Strng", "Dark Atmos", "Rain Pad  ",
    "Space Trip", "Crystal Rn", "Star Field", "Goblin Fx ", "Echo Field",
    "Bass&Piano", "Bass&EP   ", "Bass&Gtr  ", "Bass&Pad  ", "Bass&Brass",
    "Drums&Bass", "Kit&Piano ", "Kit&Organ ", "Kit&Synth ", "Perc Split",
    "Sitar Drn ", "Koto Pad  ", "World Mix ", "Banjo Duo ", "Celtic    ",
    "Bagpipe Dr", "Steel Band", "Gamelan 2 ", "Taiko Hit ", "Tabla Drn ",
    "Wedding   ", "Ballad    ", "Soul Keys ", "Funk Band ", "Disco Str ",
    "House Pno ", "Techno Ld ", "Trance Pad", "Ambient   ", "Cinematic ",
    "Jazz Trio ", "Blues Band", "Rock Band ", "Pop Band  ", "Latin Band",
    "Reggae    ", "Country   ", "Polka     ", "Tango     ", "Finale    ",
    // Bank B
    "Layer B00 ", "Mono Split", "Acid Split", "Rubber&Kit", "Wow Wow   ",
    "Sub&Lead  ", "Moog Stack", "Sync Stack", "Whistle Dd", "Prophet 5 ",
    "Juno Str  ", "OB Brass  ", "Glass Harp", "Chime Wash", "Noise Wash",
    "Vox Choir ", "Arp Split ", "Pulse Arp ", "Trance Ld ", "Hoover Stk",
    "Koto&Flute", "Kalimba Ld", "Pipes Drn ", "Fiddle Duo", "Shanai Drn",
    "Steel Duo ", "Gamelan 3 ", "Log&Kit   ", "Tabla Duo ", "Taiko Ens ",
    "Brush Trio", "Orch Drums", "Latin Kit ", "Hip Hop   ", "Brush Duo ",
    "FM Layers ", "Toy Box   ", "Honky Duo ", "Saloon    ", "Stage Dual",
    "Wurly Pad ", "Tine Bells", "EP Strings", "Bell Layer", "Glock Str ",
    "Music Box2", "Crotal Pad", "Bell Tree2", "Chime Str ", "Carillon 2",
    "Jazz Org 2", "Full Stops", "Reed&Acc  ", "Accordion2", "Bandoneon2",
    "12Str&Pad ", "Mando Duo ", "Funk Split", "Wah Split ", "Feedbk Ld ",
    "Lead Gtr 2", "Power Duo ", "Slide Duo ", "Pedal Duo ", "Dobro Duo ",
    "Upright Sp", "Jazz Sp   ", "Stick Sp  ", "Fat Sp    ", "Synth Sp  ",
    "Ensemble 2", "Chamber 2 ", "Marcato 2 ", "Spiccato 2", "Tremolo 2 ",
    "Octaves   ", "Film Str 2", "Cello Solo", "Viola Solo", "Violin Sol",
    "Gospel 2  ", "Boys&Org  ", "Scat Band ", "Breath Str", "Whisper Pd",
    "Flugel Pad", "Cornet Duo", "Euphonium2", "Big Band 2", "Horns&Sax ",
    "Sax Sect 2", "Soft Reeds", "Growl Duo ", "Pipes Pad ", "Andes Duo ",
    "Sweep Ld 2", "Mono Ld 2 ", "Bender Ld ", "Sync Ld 2 ", "Click Trk ",
};

// Programs in double mode.
constexpr int kDoublePrograms[] = {75, 76, 77, 78, 79, 143, 180};

// Programs in drum mode, with the kit each plays: the bank's four kits, a
// card kit and general-MIDI kits of the workstation.
struct DrumProgram {
    int program;
    std::uint8_t kit;
};
constexpr DrumProgram kDrumPrograms[] = {
    {94, 0}, {95, 1}, {96, 2}, {97, 3}, {98, 8}, {99, 9},
    {130, 13}, {131, 14}, {132, 15}, {133, 4}, {134, 1},
};

}  // namespace

BankDescription exampleBank() {
    BankDescription bank;
    for (std::size_t p = 0; p < kPrograms; ++p) bank.programs[p].name = kNames[p];
    for (std::size_t c = 0; c < kCombinations; ++c) bank.combinations[c] = kCombinationNames[c];
    for (const int p : kDoublePrograms) bank.programs[p].mode = kDoubleMode;
    for (const DrumProgram& drum : kDrumPrograms) {
        bank.programs[drum.program].mode = kDrumMode;
        bank.programs[drum.program].kit = drum.kit;
    }

    // Each kit entry is {drum sound number, key}; entries not listed hold
    // sound 0 on key 0, as on the workstation.
    bank.kits[0] = {  // A1: rock
        {1, 35},  {2, 36},  {37, 37}, {27, 38}, {95, 39}, {60, 41}, {49, 42}, {60, 43},
        {51, 44}, {59, 45}, {50, 46}, {59, 47}, {61, 48}, {41, 49}, {61, 50}, {57, 51},
        {43, 52}, {56, 53}, {86, 54}, {45, 55}, {87, 56}, {42, 57}, {58, 59},
    };
    bank.kits[1] = {  // A2: jazz, brushes on the snare keys
        {6, 35},  {3, 36},  {37, 37}, {33, 38}, {34, 39}, {36, 40}, {65, 41}, {49, 42},
        {65, 43}, {51, 44}, {65, 45}, {50, 46}, {57, 51}, {56, 53}, {58, 59}, {35, 62},
    };
    bank.kits[2] = {  // B1: dance, synthetic
        {7, 36},  {11, 35}, {30, 38}, {31, 40}, {96, 39}, {52, 42}, {53, 46}, {62, 41},
        {63, 43}, {64, 45}, {88, 56}, {83, 70}, {71, 75}, {97, 60}, {98, 61}, {99, 62},
        {100, 63}, {101, 64}, {162, 72},
    };
    bank.kits[3] = {  // B2: ambience and percussion
        {3, 36},  {23, 38}, {28, 40}, {72, 62}, {73, 63}, {75, 64}, {67, 60}, {68, 61},
        {89, 65}, {90, 66}, {91, 67}, {81, 70}, {82, 69}, {84, 80}, {85, 81}, {106, 73},
        {107, 74}, {105, 58}, {103, 78}, {104, 79}, {70, 75}, {92, 76}, {93, 77},
        {3, 38},  // a later entry on the same key wins
    };
    return bank;
}

BankDescription worstCaseBank() {
    BankDescription bank = exampleBank();
    for (std::size_t p = 0; p < kPrograms; ++p) {
        bank.programs[p].mode = kDrumMode;
        bank.programs[p].kit = static_cast<std::uint8_t>(p % 16);
    }
    for (std::size_t k = 0; k < kKits; ++k) {
        bank.kits[k].clear();
        for (std::size_t e = 0; e < kKitEntries; ++e) {
            bank.kits[k].push_back(KitEntry{static_cast<std::uint8_t>(1 + (e * 7 + k) % 164),
                                            static_cast<std::uint8_t>(24 + e)});
        }
    }
    return bank;
}

}  // namespace tavrin
