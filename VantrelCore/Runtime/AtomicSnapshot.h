// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel::core {

// Publishes one immutable value that any number of threads read while others
// replace it. The event-tap thread reads it on every event, so a read takes no
// lock, allocates nothing and frees nothing: it announces itself on a reader
// counter, looks at the current value in place, and leaves.
//
// Replaced values are retired and destroyed only once no read that could have
// seen them is still going. Reads count themselves against one of two
// counters, chosen by an epoch that writers advance; a retired value waits for
// the counter of its own epoch (and of every older one) to drain. New reads go
// to the other counter, so a steady stream of overlapping reads never keeps a
// retired value alive: each value only waits for the reads that were already
// running when it was replaced. Whatever a write cannot free at once is tried
// again on the snapshot's reclaim queue 50 ms later, until it is gone.
template <typename T>
class AtomicSnapshot {
    struct Box;
    struct State;

public:
    // One read in progress: the value stays alive and unchanged while the
    // guard lives. Hold it for the length of one callback, not longer: a
    // guard that is never released keeps every later retired value alive.
    class ReadGuard {
    public:
        ReadGuard(ReadGuard&& other) noexcept
            : readers_(std::exchange(other.readers_, nullptr)), box_(other.box_)
        {
        }
        ReadGuard(const ReadGuard&) = delete;
        ReadGuard& operator=(const ReadGuard&) = delete;
        ReadGuard& operator=(ReadGuard&&) = delete;
        ~ReadGuard()
        {
            if (readers_)
                readers_->fetch_sub(1);
        }

        const T& operator*() const noexcept { return box_->value; }
        const T* operator->() const noexcept { return &box_->value; }

    private:
        friend class AtomicSnapshot;
        ReadGuard(std::atomic<std::uint32_t>* readers, const Box* box) noexcept : readers_(readers), box_(box) {}

        std::atomic<std::uint32_t>* readers_;
        const Box* box_;
    };

    static constexpr const char* reclaimQueueLabel = "com.caldremon.tervalin.atomic-snapshot.reclaim";
    static constexpr platform::Duration reclaimRetryDelay = std::chrono::milliseconds(50);

    // The reclaim queue comes from `scheduler`, so retries follow its clock.
    AtomicSnapshot(T initial, platform::Scheduler& scheduler)
        : state_(std::make_shared<State>(scheduler.makeSerialQueue(reclaimQueueLabel)))
    {
        state_->current.store(new Box{std::move(initial)});
    }

    // Every value still held, current or retired, is destroyed here, before
    // this returns: a value may refer to what its owner destroys next. A
    // retry under way finishes first (it frees under the lock taken here);
    // a later one finds the snapshot closed and does nothing. No read may
    // still be running.
    ~AtomicSnapshot()
    {
        std::vector<Retired> retired;
        std::unique_ptr<Box> current;
        {
            std::lock_guard lock(state_->mutex);
            state_->closed = true;
            retired = std::move(state_->retired);
            current.reset(state_->current.exchange(nullptr));
        }
    }

    AtomicSnapshot(const AtomicSnapshot&) = delete;
    AtomicSnapshot& operator=(const AtomicSnapshot&) = delete;

    // Lock-free and allocation-free; safe from any thread at any rate.
    ReadGuard read() const noexcept
    {
        State& state = *state_;
        for (;;) {
            const std::uint64_t epoch = state.epoch.load();
            std::atomic<std::uint32_t>& readers = state.readers[epoch & 1];
            readers.fetch_add(1);
            // Counted under the epoch that is still current: writers that
            // advance past it will wait for this read.
            if (state.epoch.load() == epoch)
                return ReadGuard(&readers, state.current.load());
            readers.fetch_sub(1);
        }
    }

    // A copy of the current value; the copy itself may allocate.
    T load() const { return *read(); }

    // Publishes `value` and returns the value it replaced. Safe from any
    // thread; writers take a lock among themselves, never one a reader takes.
    T swap(T value)
    {
        auto fresh = std::make_unique<Box>(Box{std::move(value)});
        std::optional<T> previous;
        std::vector<Retired> released;
        bool retry = false;
        {
            std::lock_guard lock(state_->mutex);
            // Room first: once exchanged out, the old box must reach the
            // retired list, never be dropped while a read may hold it.
            state_->retired.reserve(state_->retired.size() + 1);
            Box* old = state_->current.exchange(fresh.release());
            state_->retired.push_back(Retired{std::unique_ptr<Box>(old), state_->epoch.load()});
            // Copied under the lock: once retired, another writer may free it.
            previous.emplace(old->value);
            released = state_->collect();
            retry = state_->claimRetry();
        }
        released.clear();
        if (retry)
            scheduleRetry(state_);
        return std::move(*previous);
    }

private:
    struct Box {
        T value;
    };

    struct Retired {
        std::unique_ptr<Box> box;
        std::uint64_t epoch; // the epoch current when the box was replaced
    };

    struct State {
        explicit State(std::shared_ptr<platform::Queue> queue) : reclaimQueue(std::move(queue)) {}
        ~State() { delete current.load(); }
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        std::atomic<Box*> current{nullptr};
        std::atomic<std::uint64_t> epoch{0};
        std::atomic<std::uint32_t> readers[2]{};
        const std::shared_ptr<platform::Queue> reclaimQueue;

        std::mutex mutex; // serialises writers and retries; guards the fields below
        std::vector<Retired> retired; // oldest first, so epochs never decrease
        bool retryScheduled = false;
        bool closed = false; // the snapshot is gone and has destroyed its values

        // Advances the epoch when that lets the newest retired box go, and
        // moves out every box that no running read can hold. Called with
        // `mutex` held; the caller destroys the result outside it.
        //
        // Why this is safe: a read that holds a box replaced in epoch e passed
        // its epoch check before the replacement, so it counted itself under
        // some epoch r <= e. The epoch moves from E to E+1 only when the
        // counter of E-1 is empty, so once the epoch is E every read of E-2 or
        // older has ended; if the counter of E-1 is empty as well, every box
        // replaced before E is unreachable.
        std::vector<Retired> collect()
        {
            std::uint64_t now = epoch.load();
            if (!retired.empty() && retired.back().epoch == now && readers[(now + 1) & 1].load() == 0) {
                epoch.store(now + 1);
                ++now;
            }
            std::vector<Retired> released;
            if (now == 0 || readers[(now - 1) & 1].load() != 0)
                return released;
            auto end = retired.begin();
            while (end != retired.end() && end->epoch < now)
                ++end;
            released.assign(std::make_move_iterator(retired.begin()), std::make_move_iterator(end));
            retired.erase(retired.begin(), end);
            return released;
        }

        // True when the caller must schedule the one pending retry.
        bool claimRetry()
        {
            if (retired.empty() || retryScheduled)
                return false;
            retryScheduled = true;
            return true;
        }
    };

    static_assert(std::atomic<Box*>::is_always_lock_free);
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

    static void scheduleRetry(const std::shared_ptr<State>& state)
    {
        std::weak_ptr<State> weak = state;
        state->reclaimQueue->asyncAfter(reclaimRetryDelay, [weak] {
            if (auto alive = weak.lock())
                retry(alive);
        });
    }

    static void retry(const std::shared_ptr<State>& state)
    {
        bool again = false;
        {
            std::lock_guard lock(state->mutex);
            if (state->closed)
                return;
            state->retryScheduled = false;
            // Freed under the lock, so the snapshot's destructor, which
            // takes it, returns only once these are gone.
            state->collect().clear();
            again = state->claimRetry();
        }
        if (again)
            scheduleRetry(state);
    }

    // Shared with pending retries, which hold it weakly.
    std::shared_ptr<State> state_;
};

} // namespace vantrel::core
