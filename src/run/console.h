#pragma once

#include <string_view>

#include "platform/terminal.h"

namespace tavrin {

// The 80-column console. A piece that does not fit in the rest of the
// current line starts a new one, unless the line is still empty.
class Console {
public:
    static constexpr std::size_t kWidth = 80;

    explicit Console(Terminal& terminal) : terminal_(terminal) {}

    void piece(std::string_view text);
    void lineEnd();
    void message(std::string_view text) {
        piece(text);
        lineEnd();
    }
    void bell() { piece("\a"); }

private:
    Terminal& terminal_;
    std::size_t column_ = 0;  // bytes since the last line end
};

}  // namespace tavrin
