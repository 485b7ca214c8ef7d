#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tavrin {

// The instrument definition file as a sink of text lines. Every line ends
// with CR LF whatever the system, and its bytes go out unchanged. Lines are
// gathered and handed to the sink in large pieces; the first failure of the
// sink is kept and every later line is dropped, so the writers need only
// look at status() where it matters.
class InsWriter {
public:
    explicit InsWriter(ByteSink& sink) : sink_(sink) {}

    void line(std::string_view text);
    void emptyLine() { line({}); }

    // Hands everything gathered so far to the sink.
    Status flush();

    Status status() const { return status_; }

private:
    void writeGathered();

    ByteSink& sink_;
    std::string gathered_;
    Status status_;
};

}  // namespace tavrin
