// The memory budget the workers share.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "convert/budget.h"

namespace {

// Whether `flag` is set within ten seconds.
bool SetSoon(const std::atomic<bool>& flag) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return flag;
}

TEST(MemoryBudget, ALargePictureWaitsForTheWholeBudgetAndIsNotPassed) {
    convert::MemoryBudget budget(100);
    const auto never = [] { return false; };
    ASSERT_TRUE(budget.Take(60, never));
    std::vector<std::string> order;
    std::mutex mutex;
    const auto note = [&](const char* what) {
        const std::lock_guard<std::mutex> lock(mutex);
        order.push_back(what);
    };
    // A request asks whether to stop once it waits in line.
    std::atomic<bool> largeWaits{false}, smallWaits{false};
    std::thread large([&] {
        // More than the whole: runs alone.
        ASSERT_TRUE(budget.Take(150, [&] {
            largeWaits = true;
            return false;
        }));
        note("large");
        budget.Give(150);
    });
    EXPECT_TRUE(SetSoon(largeWaits)); // the large one asks first
    std::thread small([&] {
        // Would fit now, but comes after.
        ASSERT_TRUE(budget.Take(10, [&] {
            smallWaits = true;
            return false;
        }));
        note("small");
        budget.Give(10);
    });
    EXPECT_TRUE(SetSoon(smallWaits));
    note("first given back");
    budget.Give(60);
    large.join();
    small.join();
    EXPECT_EQ(order, (std::vector<std::string>{"first given back", "large", "small"}));
}

TEST(MemoryBudget, ATryNeitherWaitsNorPassesAWaitingRequest) {
    convert::MemoryBudget budget(100);
    const auto never = [] { return false; };
    ASSERT_TRUE(budget.Take(60, never));
    EXPECT_TRUE(budget.TryTake(30));
    EXPECT_FALSE(budget.TryTake(20)); // would pass the whole
    EXPECT_TRUE(budget.TryTake(0));
    std::atomic<bool> served{false};
    std::thread waiting([&] {
        ASSERT_TRUE(budget.Take(50, never));
        served = true;
    });
    while (budget.TryTake(0)) std::this_thread::yield(); // until it waits
    EXPECT_FALSE(budget.TryTake(10));                    // fits, but a request is waiting
    budget.Give(60);
    waiting.join();
    EXPECT_TRUE(served);
    EXPECT_TRUE(budget.TryTake(20)); // 30 + 50 + 20
    EXPECT_FALSE(budget.TryTake(1));
}

TEST(MemoryBudget, AWaitStopsWhenAsked) {
    convert::MemoryBudget budget(100);
    ASSERT_TRUE(budget.Take(100, [] { return false; }));
    EXPECT_FALSE(budget.Take(1, [] { return true; }));
    budget.Give(100);
    EXPECT_TRUE(budget.Take(100, [] { return false; })); // nothing left taken by the stopped one
}

} // namespace
