#pragma once

namespace tavrin {

// The parts of an .ins file, in the order they are written.
enum class InsPart { Header, PatchNames, NoteNames, Instrument };

// What the writers tell as they go, so that whoever runs them can show it
// (progress dots on a console) or ignore it (a page, a batch of banks).
class InsProgress {
public:
    virtual ~InsProgress() = default;

    // A part of the file is about to be written.
    virtual void partStarted(InsPart) {}
    // One of the two patch name sections is written.
    virtual void bankWritten() {}
    // One of the four kit sections is about to be written.
    virtual void kitStarted() {}
};

}  // namespace tavrin
