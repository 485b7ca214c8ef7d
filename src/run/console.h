#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/terminal.h"

namespace tavrin {

// The 80-column console. A piece that does not fit in the rest of the
// current line starts a new one, unless the line is still empty. What one
// call prints reaches the terminal before the call returns, so that progress
// shows as it is made, and in one write unless it is longer than two lines.
class Console {
public:
    static constexpr std::size_t kWidth = 80;

    explicit Console(Terminal& terminal) : terminal_(terminal) {}

    void piece(std::string_view text) { put({text}, false); }
    void lineEnd() { put({}, true); }
    // A piece and a line end.
    void message(std::string_view text) { put({text}, true); }
    // Pieces, each placed as piece() places it, and a line end.
    void line(std::initializer_list<std::string_view> pieces) { put(pieces, true); }
    void bell() { piece("\a"); }

private:
    void put(std::initializer_list<std::string_view> pieces, bool endLine);

    Terminal& terminal_;
    std::size_t column_ = 0;  // bytes since the last line end
};

}  // namespace tavrin
