#include "ins/note_names.h"

#include "names/drum_sounds.h"
#include "ins/number_text.h"
#include "ins/section_names.h"
#include "names/kit_names.h"

namespace tavrin {

KeyMap buildKeyMap(const Kit& kit) {
    KeyMap keys;
    for (const KitEntry& entry : kit) {
        if (entry.key < kKeys) keys[entry.key] = drumSoundName(entry.soundNumber);
    }
    return keys;
}

void writeNoteNameSections(InsWriter& out, const BankImage& image, std::string_view baseName,
                           InsProgress& progress) {
    out.emptyLine();
    out.line(separatorLine(70));
    out.emptyLine();
    out.line(".Note Names");
    out.emptyLine();
    out.emptyLine();
    for (std::size_t k = 0; k < kKits; ++k) {
        if (!out.status().ok()) return;
        progress.kitStarted();
        const KeyMap keys = buildKeyMap(image.kit[k]);
        out.line(heading(noteSectionName(baseName, kKitLabels[k])));
        for (unsigned key = 0; key < kKeys; ++key) {
            if (keys[key]) out.line(numberText(key), "=", *keys[key]);
        }
        out.emptyLine();
    }
}

}  // namespace tavrin
