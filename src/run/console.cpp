#include "run/console.h"

namespace tavrin {

void Console::piece(std::string_view text) {
    if (column_ > 0 && column_ + text.size() > kWidth) lineEnd();
    terminal_.write(text);
    column_ += text.size();
}

void Console::lineEnd() {
    terminal_.write(terminal_.lineEnd());
    column_ = 0;
}

}  // namespace tavrin
