#pragma once

#include <string>

#include "ins/ins_progress.h"

namespace tavrin::testing {

// Keeps what the writers told, in order: a letter for each part started
// (H header, P patch names, N note names, I instrument), "b" for each bank
// written and "k" for each kit started.
class RecordingProgress final : public InsProgress {
public:
    void partStarted(InsPart part) override {
        switch (part) {
        case InsPart::Header: told += 'H'; break;
        case InsPart::PatchNames: told += 'P'; break;
        case InsPart::NoteNames: told += 'N'; break;
        case InsPart::Instrument: told += 'I'; break;
        }
    }
    void bankWritten() override { told += 'b'; }
    void kitStarted() override { told += 'k'; }

    std::string told;
};

}  // namespace tavrin::testing
