// The checker's pool: results come back in the order the work was given, and no more than
// the allowed pieces are ever waiting, however uneven the work.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "checker/ordered_pool.h"

namespace vx {
namespace {

TEST(OrderedPool, HandsBackInOrderWithABoundedNumberInFlight) {
    for (const int threads : {1, 2, 7}) {
        std::vector<int> delivered;
        int submitted = 0;
        size_t mostInFlight = 0;
        std::atomic<int> busiestThread{0};
        const size_t inFlight = static_cast<size_t>(threads) * 3;
        OrderedPool<int> pool(threads, inFlight, [&](int& r) { delivered.push_back(r); });
        for (int i = 0; i < 2000; ++i) {
            ++submitted;
            pool.Submit([i, &busiestThread](int thread) {
                // Uneven work: every seventh piece is much longer than the others.
                volatile unsigned sink = 0;
                for (int k = 0; k < (i % 7 == 0 ? 20000 : 50); ++k) sink = sink + static_cast<unsigned>(k);
                int seen = busiestThread.load();
                while (thread > seen && !busiestThread.compare_exchange_weak(seen, thread)) {
                }
                return i;
            });
            mostInFlight = std::max(mostInFlight, static_cast<size_t>(submitted) - delivered.size());
        }
        pool.Finish();
        ASSERT_EQ(delivered.size(), 2000u) << threads;
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(delivered[static_cast<size_t>(i)], i) << threads;
        EXPECT_LE(mostInFlight, inFlight) << threads;
        EXPECT_LT(busiestThread.load(), threads) << "a thread number beyond the pool's";
    }
}

// Threads start only as work waits with none free: work handed over one piece at a time, each
// done before the next, runs on the first thread alone however many the pool may start.
TEST(OrderedPool, StartsNoThreadTheWorkDoesNotNeed) {
    std::vector<int> threadsUsed;
    OrderedPool<int> pool(8, 1, [&](int& thread) { threadsUsed.push_back(thread); });
    for (int i = 0; i < 100; ++i) pool.Submit([](int thread) { return thread; });
    pool.Finish();
    EXPECT_EQ(threadsUsed, std::vector<int>(100, 0));
}

}  // namespace
}  // namespace vx
