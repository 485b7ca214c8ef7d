#include "ins/ins_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "ins/number_text.h"

namespace tavrin {
namespace {

// Keeps every piece it is handed; fails from the given write on.
class RecordingSink final : public ByteSink {
public:
    explicit RecordingSink(int failFrom = 0) : failFrom_(failFrom) {}
    Status write(std::string_view bytes) override {
        ++writes;
        if (failFrom_ != 0 && writes >= failFrom_)
            return Status(FailureMessage::DiskFull, Operation::WriteOutput);
        pieces.emplace_back(bytes);
        return {};
    }
    int writes = 0;
    std::vector<std::string> pieces;

private:
    int failFrom_;
};

TEST(InsWriter, EndsEveryLineWithCrLfAndKeepsBytes) {
    RecordingSink sink;
    InsWriter out(sink);
    out.line("7= @ A07 Brass Sect");
    out.emptyLine();
    out.line("\xfe\xfe\xfe" "A03 \x80\xff");
    ASSERT_TRUE(out.flush().ok());
    ASSERT_EQ(sink.pieces.size(), 1u);
    EXPECT_EQ(sink.pieces[0], "7= @ A07 Brass Sect\r\n\r\n\xfe\xfe\xfe" "A03 \x80\xff\r\n");
}

// Every piece but the last is one disk block, whatever the lines are made
// of; together they are the lines in order.
TEST(InsWriter, HandsLargeOutputOverInBlocksInOrder) {
    RecordingSink sink;
    InsWriter out(sink);
    std::string expected;
    for (unsigned i = 0; i < 2000; ++i) {
        const std::string line = "line " + std::string(numberText(i));
        out.line(line);
        expected += line + "\r\n";
    }
    const std::string longPiece(InsWriter::kPieceSize + 10, 'x');
    out.line("Key[", longPiece, "]=", "set");
    expected += "Key[" + longPiece + "]=set\r\n";
    ASSERT_TRUE(out.flush().ok());
    ASSERT_GT(sink.pieces.size(), 2u);
    std::string written;
    for (std::size_t i = 0; i < sink.pieces.size(); ++i) {
        if (i + 1 < sink.pieces.size()) {
            EXPECT_EQ(sink.pieces[i].size(), InsWriter::kPieceSize) << i;
        }
        written += sink.pieces[i];
    }
    EXPECT_EQ(written, expected);
}

TEST(InsWriter, KeepsTheFirstFailureAndDropsLaterLines) {
    RecordingSink sink(1);
    InsWriter out(sink);
    for (int i = 0; i < 1000; ++i) out.line("a line long enough to fill the buffer soon");
    ASSERT_FALSE(out.status().ok());
    const int writesAtFailure = sink.writes;
    out.line("more");
    const Status flushed = out.flush();
    ASSERT_FALSE(flushed.ok());
    EXPECT_EQ(flushed.failure().message, FailureMessage::DiskFull);
    EXPECT_EQ(flushed.failure().operation, Operation::WriteOutput);
    EXPECT_EQ(sink.writes, writesAtFailure);
    EXPECT_TRUE(sink.pieces.empty());
}

}  // namespace
}  // namespace tavrin
