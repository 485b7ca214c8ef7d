#include "run/console.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace tavrin {
namespace {

using testing::FakeTerminal;

// A piece fits when its length is at most 80 minus the column; otherwise it
// starts a new line, unless the line is still empty.
TEST(Console, PieceThatDoesNotFitStartsANewLine) {
    struct Case {
        std::size_t before;
        std::size_t piece;
        bool newLine;
    };
    const Case cases[] = {
        {30, 50, false}, {30, 51, true}, {0, 80, false}, {0, 120, false},
        {79, 1, false},  {79, 2, true},  {80, 0, false}, {80, 1, true},
    };
    for (const Case& c : cases) {
        FakeTerminal terminal;
        Console console(terminal);
        console.piece(std::string(c.before, 'a'));
        console.piece(std::string(c.piece, 'b'));
        const std::string expected = std::string(c.before, 'a') + (c.newLine ? "\n" : "") +
                                     std::string(c.piece, 'b');
        EXPECT_EQ(terminal.output, expected) << c.before << " then " << c.piece;
    }
}

TEST(Console, ColumnCountsFromTheLastLineEnd) {
    FakeTerminal terminal(false, "\r\n");
    Console console(terminal);
    console.piece(std::string(120, 'a'));  // longer than a line: continues on the next row
    console.piece("b");
    console.message("cc");
    console.piece(std::string(79, 'd'));
    console.bell();  // the bell's byte counts too
    console.piece("e");
    EXPECT_EQ(terminal.output, std::string(120, 'a') + "\r\nbcc\r\n" + std::string(79, 'd') +
                                   "\a\r\ne");
}

}  // namespace
}  // namespace tavrin
