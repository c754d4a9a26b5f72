// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/AtomicSnapshot.h"

#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::core {
namespace {

using namespace std::chrono_literals;

// A published value whose destruction the test can see through a weak_ptr.
using Value = std::shared_ptr<const int>;

// Tests a published value that is replaced while others read it: what readers see, and when a
// replaced value is freed. The fixture tests step a virtual clock and watch values through weak
// pointers, so the 50 ms retry that frees values still being read can be checked to the
// millisecond. The last test runs readers and writers on real threads, with payloads that reveal
// torn reads, reordering and leaks.
class AtomicSnapshotTest : public ::testing::Test {
protected:
    static Value value(int number) { return std::make_shared<const int>(number); }

    platform::VirtualScheduler scheduler;
};

TEST_F(AtomicSnapshotTest, LoadsTheLatestValueAndSwapReturnsTheOneItReplaced)
{
    AtomicSnapshot<std::string> snapshot("first", scheduler);
    EXPECT_EQ(snapshot.load(), "first");

    EXPECT_EQ(snapshot.swap("second"), "first");
    EXPECT_EQ(snapshot.load(), "second");
    EXPECT_EQ(*snapshot.read(), "second");
    EXPECT_EQ(snapshot.read()->size(), 6u);
}

TEST_F(AtomicSnapshotTest, WithNoReadRunningTheReplacedValueIsFreedBeforeSwapReturns)
{
    Value first = value(1);
    std::weak_ptr<const int> firstAlive = first;
    // Moving the pointer in leaves the test with no strong reference of its own, so the weak
    // pointer expires as soon as the snapshot side lets go.
    AtomicSnapshot<Value> snapshot(std::move(first), scheduler);

    // The returned old value is a temporary that dies at the end of this statement, so it cannot
    // keep the number alive for the check below.
    snapshot.swap(value(2));

    EXPECT_TRUE(firstAlive.expired());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(AtomicSnapshotTest, AValueBeingReadOutlivesItsReplacementUntilARetryFindsTheReadOver)
{
    Value first = value(1);
    std::weak_ptr<const int> firstAlive = first;
    AtomicSnapshot<Value> snapshot(std::move(first), scheduler);

    {
        auto reading = snapshot.read();
        snapshot.swap(value(2));
        // One dereference goes through the guard, the other through the shared pointer it exposes.
        // The open read still sees 1, while a fresh load already gets 2.
        EXPECT_EQ(**reading, 1);
        EXPECT_EQ(*snapshot.load(), 2);

        scheduler.advance(50ms); // the first retry still finds the read
        EXPECT_FALSE(firstAlive.expired());
        EXPECT_EQ(**reading, 1);
    }
    EXPECT_FALSE(firstAlive.expired()); // ending the read frees nothing itself

    // The swap was at 0 ms and the retry at 50 ms failed, so the next is due at 100 ms: nothing
    // may be freed at 99 ms, and the value must be gone one step later.
    scheduler.advance(49ms);
    EXPECT_FALSE(firstAlive.expired());
    scheduler.advance(1ms);
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(AtomicSnapshotTest, ReadsThatBeganAfterAReplacementDoNotHoldBackTheReplacedValue)
{
    Value first = value(1);
    Value second = value(2);
    std::weak_ptr<const int> firstAlive = first;
    std::weak_ptr<const int> secondAlive = second;
    AtomicSnapshot<Value> snapshot(std::move(first), scheduler);

    // Reads overlap without a gap the whole time, as on a busy event tap.
    using Guard = AtomicSnapshot<Value>::ReadGuard;
    // Guards are held by unique_ptr so that they can end in a chosen order instead of at the end
    // of a scope; that is how one read overlaps the next.
    auto early = std::make_unique<Guard>(snapshot.read());
    snapshot.swap(std::move(second));
    auto late = std::make_unique<Guard>(snapshot.read());
    early.reset();

    // Here late is still open, but it began after the swap and reads 2, so the first value must go
    // at the first retry.
    scheduler.advance(50ms);
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_EQ(***late, 2);

    // The same again with the roles exchanged: late holds 2 across this swap, early now reads 3,
    // and at 100 ms the second value must be gone although early is still open.
    snapshot.swap(value(3));
    early = std::make_unique<Guard>(snapshot.read());
    late.reset();
    scheduler.advance(50ms);
    EXPECT_TRUE(secondAlive.expired());
    EXPECT_EQ(***early, 3);
}

TEST_F(AtomicSnapshotTest, ValuesReplacedDuringOneReadAreAllFreedByOneRetry)
{
    std::vector<std::weak_ptr<const int>> replaced;
    Value first = value(0);
    // Recorded before the move, since a moved-from shared pointer is empty and would give a weak
    // pointer that is expired from the start.
    replaced.push_back(first);
    AtomicSnapshot<Value> snapshot(std::move(first), scheduler);

    {
        auto reading = snapshot.read();
        for (int number = 1; number <= 3; ++number) {
            Value next = value(number);
            replaced.push_back(next);
            snapshot.swap(std::move(next));
        }
        // Three swaps during one read share a single pending retry instead of queueing one each.
        EXPECT_EQ(scheduler.pendingCount(), 1u);
        for (const auto& alive : replaced)
            EXPECT_FALSE(alive.expired());
        EXPECT_EQ(**reading, 0);
    }
    // The list holds 0, 1, 2 and 3; dropping the last leaves the three replaced values, which must
    // all expire in one retry.
    replaced.pop_back(); // the current value

    scheduler.advance(50ms);
    for (const auto& alive : replaced)
        EXPECT_TRUE(alive.expired());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(AtomicSnapshotTest, DestroyingTheSnapshotFreesEveryValueAndLeavesThePendingRetryHarmless)
{
    Value first = value(1);
    Value second = value(2);
    std::weak_ptr<const int> firstAlive = first;
    std::weak_ptr<const int> secondAlive = second;
    auto snapshot = std::make_unique<AtomicSnapshot<Value>>(std::move(first), scheduler);
    {
        auto reading = snapshot->read();
        snapshot->swap(std::move(second));
    }
    // Ending the read did not cancel the retry, so it is still queued when the snapshot is
    // destroyed below.
    ASSERT_EQ(scheduler.pendingCount(), 1u);

    snapshot.reset();
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_TRUE(secondAlive.expired());

    // Runs well past the 50 ms at which the leftover retry is due. It must cope with the snapshot
    // being gone and must not schedule itself again.
    scheduler.advance(1s);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// Counts its living copies, and carries its serial number many times over so
// that a torn or freed value shows up as disagreeing fields.
class Payload {
public:
    Payload(std::uint64_t serial, std::atomic<int>& live) : live_(&live), text_(std::to_string(serial))
    {
        words_.fill(serial);
        live_->fetch_add(1);
    }
    // Declaring this copy constructor and the destructor suppresses the implicit move, so a
    // payload passed with std::move is copied and counted too. The live count therefore matches
    // the number of existing objects.
    Payload(const Payload& other) : live_(other.live_), words_(other.words_), text_(other.text_)
    {
        live_->fetch_add(1);
    }
    Payload& operator=(const Payload&) = delete;
    ~Payload() { live_->fetch_sub(1); }

    std::uint64_t serial() const { return words_.front(); }
    // Compares the sixteen words with the first, then the text with that number, so a mix of two
    // payloads shows up even if the damage is only in the string.
    bool isWhole() const
    {
        for (auto word : words_) {
            if (word != words_.front())
                return false;
        }
        return text_ == std::to_string(words_.front());
    }

private:
    // The counter is not owned and must outlive the payloads that point to it, which is why the
    // test declares it outside the inner block.
    std::atomic<int>* live_;
    std::array<std::uint64_t, 16> words_{};
    std::string text_;
};

TEST(AtomicSnapshotThreadsTest, ReadersOnRealThreadsSeeWholeValuesInOrderWhileWritersReplaceThem)
{
    constexpr int writers = 2;
    constexpr int swapsPerWriter = 3000;
    constexpr int readers = 4;

    std::atomic<int> live{0};
    {
        // Declared before the snapshot so that it is destroyed after it; the snapshot relies on it
        // for its retries.
        platform::ThreadScheduler scheduler;
        AtomicSnapshot<Payload> snapshot(Payload(0, live), scheduler);
        std::atomic<bool> writing{true};
        std::atomic<int> tornReads{0};
        std::atomic<int> backwardReads{0};
        std::atomic<int> finishedWriters{0};

        std::vector<std::thread> threads;
        for (int reader = 0; reader < readers; ++reader) {
            threads.emplace_back([&, reader] {
                // Serials of each writer only grow; track them apart.
                std::array<std::uint64_t, writers> latest{};
                while (writing.load()) {
                    std::uint64_t serial = 0;
                    // Even-numbered readers look at the value in place through a guard,
                    // odd-numbered ones take a copy, so both ways of reading run against the
                    // swaps.
                    if (reader % 2 == 0) {
                        auto reading = snapshot.read();
                        tornReads += reading->isWhole() ? 0 : 1;
                        serial = reading->serial();
                    } else {
                        Payload copy = snapshot.load();
                        tornReads += copy.isWhole() ? 0 : 1;
                        serial = copy.serial();
                    }
                    // Serial 0 is the starting value and comes from neither writer, so it takes no
                    // part in the order check.
                    if (serial == 0)
                        continue;
                    // The remainder names the writer: serial 7 is step 3 of writer 1, as 3 * 2 + 1
                    // = 7 and 7 % 2 = 1. Between writers no order is promised, so seeing 6 after 9
                    // is no fault.
                    auto& last = latest[serial % writers];
                    backwardReads += serial < last ? 1 : 0;
                    last = serial;
                }
            });
        }
        for (int writer = 0; writer < writers; ++writer) {
            threads.emplace_back([&, writer] {
                for (std::uint64_t step = 1; step <= swapsPerWriter; ++step) {
                    Payload previous = snapshot.swap(Payload(step * writers + writer, live));
                    tornReads += previous.isWhole() ? 0 : 1;
                }
                // The increment is atomic, so just one writer sees the final count and stops the
                // readers, after both have done their swaps.
                if (++finishedWriters == writers)
                    writing = false;
            });
        }
        for (auto& thread : threads)
            thread.join();

        EXPECT_EQ(tornReads.load(), 0);
        EXPECT_EQ(backwardReads.load(), 0);

        // Retries run on the reclaim queue's own thread; wait for them to
        // free everything but the current value.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (live.load() != 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(live.load(), 1);
    }
    // Leaving the block destroyed the snapshot and its scheduler, so even the current value must
    // be gone.
    EXPECT_EQ(live.load(), 0);
}

} // namespace
} // namespace vantrel::core
