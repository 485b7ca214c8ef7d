#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tavrin {

// A document written as lines, each indented by a number of blanks a level
// that its format sets and ended with a line feed.
class LineDocument {
public:
    explicit LineDocument(std::size_t blanksPerLevel) : blanksPerLevel_(blanksPerLevel) {}

    void line(int depth, std::string_view text) {
        text_.append(static_cast<std::size_t>(depth) * blanksPerLevel_, ' ');
        text_ += text;
        text_ += '\n';
    }
    std::string take() { return std::move(text_); }

private:
    std::size_t blanksPerLevel_;
    std::string text_;
};

}  // namespace tavrin
