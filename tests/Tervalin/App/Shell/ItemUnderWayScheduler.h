// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tervalin::app::testing {

// A serial queue over another whose next item a test can hold as under way
// when the queue's owner goes. A real queue finishes the item its thread is
// running before the thread is joined, whether it is shut down or its last
// reference goes: the held item runs then, and nothing else does.
class ItemUnderWayQueue final : public platform::Queue {
public:
    explicit ItemUnderWayQueue(std::shared_ptr<platform::Queue> inner) : inner_(std::move(inner)) {}
    ~ItemUnderWayQueue() override { end(); }
    ItemUnderWayQueue(const ItemUnderWayQueue&) = delete;
    ItemUnderWayQueue& operator=(const ItemUnderWayQueue&) = delete;

    // The next item handed in is the one under way as the queue ends.
    void holdNextItem() { holding_ = true; }
    bool holdsItem() const { return static_cast<bool>(underWay_); }

    const std::string& label() const override { return inner_->label(); }
    void async(std::function<void()> work) override
    {
        if (std::exchange(holding_, false))
            underWay_ = std::move(work);
        else if (!ended_)
            inner_->async(std::move(work));
    }
    platform::WorkItem asyncAfter(platform::Duration delay, std::function<void()> work) override
    {
        return inner_->asyncAfter(delay, std::move(work));
    }
    void sync(std::function<void()> work) override { inner_->sync(std::move(work)); }
    bool isCurrent() const override { return inner_->isCurrent(); }
    bool shutDown(platform::Duration) override
    {
        end();
        return true;
    }

private:
    void end()
    {
        if (std::exchange(ended_, true))
            return;
        inner_->shutDown(platform::Duration::zero());
        if (auto work = std::exchange(underWay_, nullptr))
            work();
    }

    const std::shared_ptr<platform::Queue> inner_;
    std::function<void()> underWay_;
    bool holding_ = false;
    bool ended_ = false;
};

// Another scheduler whose serial queues are ItemUnderWayQueues; `last()` is
// the latest made.
class ItemUnderWayScheduler final : public platform::Scheduler {
public:
    explicit ItemUnderWayScheduler(platform::Scheduler& inner) : inner_(inner) {}

    std::shared_ptr<platform::Queue> mainQueue() override { return inner_.mainQueue(); }
    std::shared_ptr<platform::Queue> makeSerialQueue(std::string label) override
    {
        auto made = std::make_shared<ItemUnderWayQueue>(inner_.makeSerialQueue(std::move(label)));
        last_ = made;
        return made;
    }
    platform::Duration uptime() const override { return inner_.uptime(); }
    platform::WallTime now() const override { return inner_.now(); }

    ItemUnderWayQueue& last() const { return *last_.lock(); }

private:
    platform::Scheduler& inner_;
    std::weak_ptr<ItemUnderWayQueue> last_;
};

} // namespace tervalin::app::testing
