// Tasks handed to a pool: each owns what it took with it, and its result,
// or what it threw, comes back to whoever waits for it, with threads or
// without.
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

namespace tavrin {
namespace {

TEST(WorkerPool, AHandedTaskGivesBackItsResultOrWhatItThrew) {
    for (const unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        std::vector<std::future<std::unique_ptr<int>>> results;
        for (int i = 0; i < 50; ++i) {
            auto owned = std::make_unique<int>(i);
            results.push_back(pool.handOver([owned = std::move(owned)]() mutable {
                *owned *= 2;
                return std::move(owned);
            }));
        }
        for (int i = 0; i < 50; ++i) EXPECT_EQ(*results[static_cast<std::size_t>(i)].get(), 2 * i);
        std::future<void> failed = pool.handOver([] { throw std::bad_alloc(); }, WorkerPool::Turn::First);
        EXPECT_THROW(failed.get(), std::bad_alloc);
    }
}

}  // namespace
}  // namespace tavrin
