// The record of the files a run has written: every file added is found,
// by its identity or, without one, by its name, however many came before
// and in whatever order; no other is.
#include "output/written_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tavrin {
namespace {

TEST(WrittenFiles, FindsEveryFileAddedAndNoOther) {
    // Across the merges of the latest identities into the others: none, one
    // short of the first, the first, and many.
    for (const std::uint64_t count : {0u, 255u, 256u, 257u, 5000u}) {
        SCOPED_TRACE(count);
        std::vector<FileIdentity> identities;
        for (std::uint64_t i = 0; i < count; ++i) identities.push_back({1 + i % 3, 2 * i});
        std::shuffle(identities.begin(), identities.end(), std::mt19937(7));
        WrittenFiles written;
        EXPECT_FALSE(written.hasIdentities());
        for (const FileIdentity& identity : identities) written.add("a name", identity);
        written.add("unidentified", std::nullopt);
        EXPECT_EQ(written.hasIdentities(), count > 0);
        for (const FileIdentity& identity : identities) EXPECT_TRUE(written.has(identity));
        for (std::uint64_t i = 0; i < count; ++i)
            EXPECT_FALSE(written.has({1 + i % 3, 2 * i + 1})) << i;
        EXPECT_FALSE(written.has({4, 0}));
        EXPECT_TRUE(written.hasName("unidentified"));
        EXPECT_FALSE(written.hasName("a name")) << "a file with an identity is found by it";
    }
}

}  // namespace
}  // namespace tavrin
