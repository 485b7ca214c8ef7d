#include "run/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

// Keeps each write apart, to show what reached the terminal when.
class WriteLog final : public Terminal {
public:
    Status write(std::string_view bytes) override {
        writes.emplace_back(bytes);
        return {};
    }
    std::string_view lineEnd() const override { return "\r\n"; }
    bool isInteractive() override { return false; }
    void waitForKey() override {}

    std::vector<std::string> writes;
};

// Each call is written before it returns, and the line ends it prints go
// with its text in one write as long as the whole is at most 160 bytes;
// beyond that, as much as fits in 160 bytes goes out at a time.
TEST(Console, EachCallIsOneWriteUpToTwoLines) {
    const std::string line(80, 'a');
    const auto text = [](std::size_t length) { return std::string(length, 'b'); };
    struct Case {
        const char* name;
        std::function<void(Console&)> calls;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"a piece", [](Console& c) { c.piece("Now Processing Patches"); },
         {"Now Processing Patches"}},
        {"dots one by one", [](Console& c) { c.piece("x"); c.piece("."); c.piece("."); },
         {"x", ".", "."}},
        {"a message", [](Console& c) { c.message("Done."); }, {"Done.\r\n"}},
        {"a line end", [](Console& c) { c.lineEnd(); }, {"\r\n"}},
        {"a piece that starts a new line", [&](Console& c) { c.piece(line); c.piece("."); },
         {line, "\r\n."}},
        {"160 bytes", [&](Console& c) { c.piece(line); c.message(text(156)); },
         {line, "\r\n" + text(156) + "\r\n"}},
        {"161 bytes", [&](Console& c) { c.piece("x"); c.message(text(157)); },
         {"x", "\r\n" + text(157), "\r\n"}},
        {"a line of pieces", [](Console& c) { c.line({"Tavrin Version 1.0", " now Making ", "X.INS"}); },
         {"Tavrin Version 1.0 now Making X.INS\r\n"}},
        {"a line whose last piece starts a new line",
         [&](Console& c) { c.line({"Tavrin Version 1.0", " now Making ", text(51)}); },
         {"Tavrin Version 1.0 now Making \r\n" + text(51) + "\r\n"}},
        {"a line of pieces after a piece", [](Console& c) { c.piece("x"); c.line({"a", "b"}); },
         {"x", "ab\r\n"}},
        {"a message of 160 bytes", [&](Console& c) { c.message(text(158)); },
         {text(158) + "\r\n"}},
        {"a message of 161 bytes", [&](Console& c) { c.message(text(159)); },
         {text(159), "\r\n"}},
    };
    for (const Case& c : cases) {
        WriteLog terminal;
        Console console(terminal);
        c.calls(console);
        EXPECT_EQ(terminal.writes, c.writes) << c.name;
    }
}

}  // namespace
}  // namespace tavrin
