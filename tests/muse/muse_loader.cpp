// MusE's own instrument loader, from the shared libraries the MusE package
// installs, run on a folder of instrument files: what MusE keeps of them,
// printed for the tests to compare with the bank.
//
//   muse_loader FOLDER EMPTY-FOLDER NAME...
//
// FOLDER is taken as MusE's user instruments folder, EMPTY-FOLDER as its
// system one, so that only the files given are loaded. For each NAME, the
// instrument MusE registers under it: "instrument NAME", or "missing NAME"
// when MusE has none of that name; then each patch MusE lists, "patch H L P
// D NAME" (hbank, lbank, prog, 1 for a drum patch), and for each drum patch
// each key its drum map names, "key H L P PITCH NAME". Texts are UTF-8.
//
// The package installs no headers, so the few functions called are declared
// here as the libraries export them. Only functions are called, and no
// member of MusE's objects is reached by its place, but for the drum map
// item's name, its first member.
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <list>

namespace MusECore {

struct dumb_patchlist_entry_t {
    int prog;
    int lbank;
    int hbank;
};

// Made and destroyed by MusE's own constructor and destructor; the room
// after the name is more than MusE's drum map item needs.
struct DrumMap {
    DrumMap();
    ~DrumMap();
    QString name;
    unsigned char rest[120];
};

class MidiInstrument {
public:
    QList<dumb_patchlist_entry_t> getPatches(int channel, bool drum);
    QString getPatchName(int channel, int prog, bool drum, bool includeDefault) const;
    void getMapItem(int channel, int patch, int index, DrumMap& dest_map, int overrideType) const;
};

extern MidiInstrument* genericMidiInstrument;
void initMidiInstruments();
MidiInstrument* registerMidiInstrument(const QString&);

}  // namespace MusECore

namespace MusEGlobal {
extern QString museUserInstruments;
extern QString museInstruments;
}  // namespace MusEGlobal

namespace {

constexpr int kAnyChannel = -1;
constexpr int kNoOverride = 0;  // the instrument's own drum map, as its file gave it

int patchNumber(const MusECore::dumb_patchlist_entry_t& e) {
    return (e.hbank << 16) | (e.lbank << 8) | e.prog;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: muse_loader FOLDER EMPTY-FOLDER NAME...\n");
        return 2;
    }
    MusEGlobal::museUserInstruments = QString::fromLocal8Bit(argv[1]);
    MusEGlobal::museInstruments = QString::fromLocal8Bit(argv[2]);
    MusECore::initMidiInstruments();

    for (int a = 3; a < argc; ++a) {
        const QString name = QString::fromUtf8(argv[a]);
        // MusE gives its generic instrument for a name it does not know.
        MusECore::MidiInstrument* instrument = MusECore::registerMidiInstrument(name);
        if (instrument == nullptr || instrument == MusECore::genericMidiInstrument) {
            std::printf("missing %s\n", argv[a]);
            continue;
        }
        std::printf("instrument %s\n", argv[a]);
        // The functions are called by their qualified names: MusE's own,
        // whatever a table of virtual functions would hold.
        for (const bool drum : {false, true}) {
            for (const MusECore::dumb_patchlist_entry_t& e : instrument->getPatches(0, drum)) {
                const int patch = patchNumber(e);
                const QString patchName = instrument->MusECore::MidiInstrument::getPatchName(0, patch, drum, false);
                std::printf("patch %d %d %d %d %s\n", e.hbank, e.lbank, e.prog, drum ? 1 : 0,
                            patchName.toUtf8().constData());
                if (!drum) continue;
                for (int pitch = 0; pitch < 128; ++pitch) {
                    MusECore::DrumMap item;
                    instrument->MusECore::MidiInstrument::getMapItem(kAnyChannel, patch, pitch, item, kNoOverride);
                    if (!item.name.isEmpty())
                        std::printf("key %d %d %d %d %s\n", e.hbank, e.lbank, e.prog, pitch,
                                    item.name.toUtf8().constData());
                }
            }
        }
    }
    // MusE's objects are left as they are: their destructors, run at exit,
    // expect the rest of MusE to have been set up.
    std::fflush(stdout);
    std::_Exit(0);
}
