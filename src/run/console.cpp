#include "run/console.h"

#include <algorithm>
#include <array>

namespace tavrin {

void Console::put(std::string_view text, bool endLine) {
    const std::string_view end = terminal_.lineEnd();
    const bool newLine = column_ > 0 && column_ + text.size() > kWidth;
    column_ = endLine ? 0 : (newLine ? 0 : column_) + text.size();

    // Gathered on the stack: a failure report is printed even when memory
    // has run out.
    std::array<char, 2 * kWidth> gathered;
    const std::size_t length =
        (newLine ? end.size() : 0) + text.size() + (endLine ? end.size() : 0);
    if (length > gathered.size()) {
        if (newLine) terminal_.write(end);
        terminal_.write(text);
        if (endLine) terminal_.write(end);
        return;
    }
    char* next = gathered.data();
    if (newLine) next = std::copy(end.begin(), end.end(), next);
    next = std::copy(text.begin(), text.end(), next);
    if (endLine) std::copy(end.begin(), end.end(), next);
    terminal_.write(std::string_view(gathered.data(), length));
}

void Console::lineEnd() {
    terminal_.write(terminal_.lineEnd());
    column_ = 0;
}

}  // namespace tavrin
