#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ins/ins_writer.h"
#include "support/lines.h"
#include "support/string_sink.h"

namespace tavrin::testing {

// The lines that write puts into an .ins file.
inline std::vector<std::string> linesWritten(const std::function<void(InsWriter&)>& write) {
    StringSink sink;
    InsWriter out(sink);
    write(out);
    if (!out.flush().ok()) return {"WRITE FAILED"};
    return crlfLines(sink.bytes());
}

}  // namespace tavrin::testing
