// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/WorkInbox.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace platform {
namespace {

bool wakeReadable(const WorkInbox& inbox, int timeoutMilliseconds = 0)
{
    pollfd entry{inbox.wakeDescriptor(), POLLIN, 0};
    return ::poll(&entry, 1, timeoutMilliseconds) == 1 && (entry.revents & POLLIN) != 0;
}

TEST(WorkInboxTest, TheDescriptorIsReadableExactlyWhileWorkWaits)
{
    WorkInbox inbox;
    EXPECT_FALSE(wakeReadable(inbox));
    std::vector<int> order;
    ASSERT_TRUE(inbox.put([&] { order.push_back(1); }));
    ASSERT_TRUE(inbox.put([&] { order.push_back(2); }));
    EXPECT_TRUE(wakeReadable(inbox));

    for (auto& work : inbox.takeAll())
        work();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(wakeReadable(inbox));
    EXPECT_TRUE(inbox.takeAll().empty());
}

TEST(WorkInboxTest, AClosedInboxRefusesWorkAndHandsBackWhatWaited)
{
    WorkInbox inbox;
    auto held = std::make_shared<int>(0);
    ASSERT_TRUE(inbox.put([held] {}));
    EXPECT_EQ(inbox.close().size(), 1u);
    EXPECT_FALSE(inbox.isOpen());

    // Refused work is destroyed at once, so whatever waits on it learns that
    // it will never run.
    EXPECT_FALSE(inbox.put([held] {}));
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(inbox.takeAll().empty());
}

// Producers put while the consumer sleeps on the descriptor and takes what
// it finds: every piece of work arrives, so no wake-up is ever lost between
// a put and a take.
TEST(WorkInboxTest, NoWorkIsStrandedWhilePutsAndTakesInterleave)
{
    constexpr int producers = 4;
    constexpr int perProducer = 5000;
    WorkInbox inbox;
    std::atomic<int> ran{0};
    std::vector<int> lastSeen(producers, -1);
    bool inOrder = true;

    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i) {
                inbox.put([&, p, i] {
                    inOrder = inOrder && lastSeen[static_cast<std::size_t>(p)] == i - 1;
                    lastSeen[static_cast<std::size_t>(p)] = i;
                    ++ran;
                });
            }
        });
    }
    // Only a lost wake-up would leave the consumer waiting this long.
    while (ran < producers * perProducer && wakeReadable(inbox, 5000)) {
        for (auto& work : inbox.takeAll())
            work();
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(ran, producers * perProducer);
    EXPECT_TRUE(inOrder);
}

} // namespace
} // namespace platform
