#include "run/console.h"

#include <algorithm>
#include <array>

namespace tavrin {

void Console::put(std::initializer_list<std::string_view> pieces, bool endLine) {
    const std::string_view end = terminal_.lineEnd();

    // Gathered on the stack: a failure report is printed even when memory
    // has run out. What does not fit goes out first. A console that cannot
    // be written to is given up silently, as there is nowhere left to
    // report to.
    std::array<char, 2 * kWidth> gathered;
    std::size_t length = 0;
    const auto add = [&](std::string_view text) {
        if (text.size() > gathered.size() - length) {
            if (length > 0) (void)terminal_.write(std::string_view(gathered.data(), length));
            length = 0;
            if (text.size() > gathered.size()) {
                (void)terminal_.write(text);
                return;
            }
        }
        std::copy(text.begin(), text.end(), gathered.begin() + static_cast<std::ptrdiff_t>(length));
        length += text.size();
    };

    for (const std::string_view text : pieces) {
        if (column_ > 0 && column_ + text.size() > kWidth) {
            add(end);
            column_ = 0;
        }
        add(text);
        column_ += text.size();
    }
    if (endLine) {
        add(end);
        column_ = 0;
    }
    if (length > 0) (void)terminal_.write(std::string_view(gathered.data(), length));
}

}  // namespace tavrin
