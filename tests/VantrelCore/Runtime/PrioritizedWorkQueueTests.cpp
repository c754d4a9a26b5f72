// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/PrioritizedWorkQueue.h"

#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::core {
namespace {

using namespace std::chrono_literals;

// Runs PrioritizedWorkQueue on a serial queue, first under a scheduler in virtual time and then
// under real threads. In the fixture nothing runs until a test calls runUntilIdle, so the tests
// can submit work in one order and compare it with the order in which it ran. The closures made by
// record append to one shared list, which needs no lock because the queue runs them one at a time.
// The last test gives up that control and counts overlaps and finished items instead.
class PrioritizedWorkQueueTest : public ::testing::Test {
protected:
    std::function<void()> record(std::string name)
    {
        return [this, name = std::move(name)] {
            EXPECT_TRUE(queue->isCurrent());
            order.push_back(name);
        };
    }

    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::Queue> queue = scheduler.makeSerialQueue("com.caldremon.tervalin.test.accessibility");
    // Built from queue, which in turn comes from scheduler, so the three members must stay
    // declared in this order.
    PrioritizedWorkQueue work{queue};
    std::vector<std::string> order;
};

TEST_F(PrioritizedWorkQueueTest, WaitingInteractiveWorkRunsBeforeWaitingBackgroundWork)
{
    work.submit(false, record("B1"));
    work.submit(true, record("I1"));
    work.submit(false, record("B2"));
    work.submit(true, record("I2"));
    EXPECT_TRUE(order.empty()); // submit returns before anything runs

    scheduler.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"I1", "I2", "B1", "B2"}));
}

TEST_F(PrioritizedWorkQueueTest, InteractiveWorkSubmittedWhileBackgroundWorkRunsGoesNext)
{
    // B1 submits I1 from inside its own run, when B2 is already waiting. I1 overtakes B2 but does
    // not interrupt B1, which gives B1, I1, B2.
    work.submit(false, [this] {
        order.push_back("B1");
        work.submit(true, record("I1"));
    });
    work.submit(false, record("B2"));

    scheduler.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"B1", "I1", "B2"}));
}

TEST_F(PrioritizedWorkQueueTest, WorkSubmittedAfterTheQueueWentIdleStillRuns)
{
    work.submit(false, record("first"));
    scheduler.runUntilIdle();
    work.submit(false, record("second"));
    scheduler.runUntilIdle();

    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(PrioritizedWorkQueueTest, SubmittedWorkRunsEvenWhenTheWorkQueueIsGone)
{
    auto shortLived = std::make_unique<PrioritizedWorkQueue>(queue);
    shortLived->submit(true, record("orphan"));
    // Destroyed before the scheduler has run anything, so the item can only run if the pending
    // work does not depend on this object.
    shortLived.reset();

    scheduler.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"orphan"}));
}

TEST(PrioritizedWorkQueueThreadsTest, WorkFromManyThreadsRunsOneItemAtATimeAndNoneIsLost)
{
    constexpr int submitters = 4;
    constexpr int itemsEach = 500;

    platform::ThreadScheduler scheduler;
    PrioritizedWorkQueue work(scheduler.makeSerialQueue("com.caldremon.tervalin.test.prioritized"));
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> done{0};

    std::vector<std::thread> threads;
    for (int submitter = 0; submitter < submitters; ++submitter) {
        // submitter is captured by value because the loop changes it while the threads run; the
        // rest outlives the joins and is shared by reference.
        threads.emplace_back([&, submitter] {
            for (int item = 0; item < itemsEach; ++item) {
                // Mixes the two priorities: submitter 0 marks items 0, 3, 6 and so on as
                // interactive, 167 of its 500, and the others are shifted by one.
                work.submit((item + submitter) % 3 == 0, [&] {
                    // fetch_add returns the count before the increment, so anything but 0 means
                    // another item was between its add and its sub.
                    overlaps += running.fetch_add(1) != 0 ? 1 : 0;
                    running.fetch_sub(1);
                    done.fetch_add(1);
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    // The joins only prove that everything was submitted. The 2000 items may still be running, so
    // the test polls for them, and the time limit turns a lost item into a failure instead of a
    // hang.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (done.load() != submitters * itemsEach && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(done.load(), submitters * itemsEach);
    EXPECT_EQ(overlaps.load(), 0);
}

} // namespace
} // namespace vantrel::core
