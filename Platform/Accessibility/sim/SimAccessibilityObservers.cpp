// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/sim/SimAccessibilityObservers.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace platform {

// Keeps one Entry per observer, shared by the state's map, the Observer handle and the deliveries
// already queued. A request goes from the handle through the Admit callback and then changes the
// registrations under the state's mutex. Posting picks the matching entries under that mutex and
// delivers on each observer's own queue after releasing it. Handles hold the state weakly, so they
// can outlive the facility.
struct SimAccessibilityObservers::Entry {
    Entry(pid_t pid_, std::shared_ptr<Queue> queue_, AccessibilityNotificationHandler handler_)
        : pid(pid_), queue(std::move(queue_)), handler(std::move(handler_))
    {
    }

    const pid_t pid;
    const std::shared_ptr<Queue> queue;
    const AccessibilityNotificationHandler handler;
    // Atomic because a delivery reads it on the queue without the mutex, possibly while the
    // observer is being destroyed on another thread.
    std::atomic<bool> active{true};
    // Under the state's mutex.
    std::set<std::pair<Node, std::string>, std::less<>> registrations;
};

struct SimAccessibilityObservers::State {
    mutable std::mutex mutex;
    // Cleared when the facility goes.
    Admit admit;
    // Ordered by number, so observers made earlier have their deliveries queued first.
    std::map<std::uint64_t, std::shared_ptr<Entry>> entries;
    std::uint64_t nextID = 1;
};

class SimAccessibilityObservers::Observer final : public AccessibilityObserver {
public:
    Observer(std::weak_ptr<State> state, std::shared_ptr<Entry> entry, std::uint64_t id)
        : state_(std::move(state)), entry_(std::move(entry)), id_(id)
    {
    }

    ~Observer() override
    {
        // Queued deliveries share the entry, so taking it out of the map would not stop them; this
        // flag does. A delivery that has already passed its check is not waited for.
        entry_->active.store(false);
        if (auto state = state_.lock()) {
            std::lock_guard lock(state->mutex);
            state->entries.erase(id_);
        }
    }

    AccessibilityError addNotification(const AccessibilityElement& element, std::string_view notification) override
    {
        return change(element, notification, true);
    }

    AccessibilityError removeNotification(const AccessibilityElement& element,
                                          std::string_view notification) override
    {
        return change(element, notification, false);
    }

private:
    AccessibilityError change(const AccessibilityElement& element, std::string_view notification, bool add)
    {
        auto state = state_.lock();
        if (!state)
            return AccessibilityError::invalidElement;
        Admit admit;
        {
            std::lock_guard lock(state->mutex);
            // Copied so that it can be called once the mutex is released. An empty one means the
            // facility has gone.
            admit = state->admit;
        }
        if (!admit)
            return AccessibilityError::invalidElement;
        // Checked without the observers' lock: the check takes the tree's.
        const auto operation =
            add ? SimAccessibilityOperation::addNotification : SimAccessibilityOperation::removeNotification;
        // Removals are checked too: when the check fails, the registrations stay as they were.
        const auto node = admit(operation, element, entry_->pid, notification);
        if (!node)
            return node.error();
        std::lock_guard lock(state->mutex);
        // Registrations form a set: asking twice for the same pair keeps one, a single removal
        // ends it, and removing a pair that is not there still reports success.
        std::pair<Node, std::string> registration{*node, std::string(notification)};
        if (add)
            entry_->registrations.insert(std::move(registration));
        else
            entry_->registrations.erase(registration);
        return AccessibilityError::success;
    }

    const std::weak_ptr<State> state_;
    const std::shared_ptr<Entry> entry_;
    const std::uint64_t id_;
};

SimAccessibilityObservers::SimAccessibilityObservers(Admit admit) : state_(std::make_shared<State>())
{
    state_->admit = std::move(admit);
}

SimAccessibilityObservers::~SimAccessibilityObservers()
{
    std::lock_guard lock(state_->mutex);
    // A request that already holds the state keeps it alive past this point; finding no callback,
    // it is refused.
    state_->admit = nullptr;
}

std::shared_ptr<AccessibilityObserver> SimAccessibilityObservers::make(pid_t pid, std::shared_ptr<Queue> queue,
                                                                       AccessibilityNotificationHandler handler)
{
    auto entry = std::make_shared<Entry>(pid, std::move(queue), std::move(handler));
    std::lock_guard lock(state_->mutex);
    // Numbers are not reused, so a handle's destructor erases its own entry and no later one.
    const std::uint64_t id = state_->nextID++;
    state_->entries.emplace(id, entry);
    return std::make_shared<Observer>(state_, std::move(entry), id);
}

void SimAccessibilityObservers::post(pid_t pid, const std::vector<Node>& ancestry, const std::string& notification,
                                     const AccessibilityElement& element) const
{
    std::vector<std::shared_ptr<Entry>> receivers;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& registered : state_->entries) {
            const std::shared_ptr<Entry>& entry = registered.second;
            if (entry->pid != pid)
                continue;
            // With the ancestry {5, 3, 1}, an observer that asked about node 1 is matched although
            // node 5 announced. One that asked about both 5 and 1 is still added once.
            const bool asked = std::any_of(ancestry.begin(), ancestry.end(), [&](Node node) {
                return entry->registrations.count(std::pair<Node, std::string>{node, notification}) != 0;
            });
            if (asked)
                receivers.push_back(entry);
        }
    }
    for (const auto& entry : receivers) {
        // The element and the text are captured by value, since the caller's references may be
        // gone when the queue runs this.
        entry->queue->async([entry, element, notification] {
            if (entry->active.load())
                entry->handler(element, notification);
        });
    }
}

std::size_t SimAccessibilityObservers::count(pid_t pid) const
{
    std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                                  [&](const auto& entry) { return entry.second->pid == pid; }));
}

} // namespace platform
