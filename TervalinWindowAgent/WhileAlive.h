// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tervalin::window_agent {

// Work that runs later (on another queue, after a delay, when a capture or
// an event comes) only while its owner still lives: the returned callable
// takes the owner for the length of the call and hands it to `work`
// together with whatever the caller passes; once the owner is gone it does
// nothing. The one way the agent's deferred work refers back to its owner.
template <typename Owner, typename Work>
auto whileAlive(std::weak_ptr<Owner> owner, Work work)
{
    return [owner = std::move(owner), work = std::move(work)](auto&&... arguments) mutable {
        if (auto alive = owner.lock())
            work(*alive, std::forward<decltype(arguments)>(arguments)...);
    };
}

// The same for one part of the owner, reached through `part` (a member
// function such as WindowAgentController::taskbarPreview).
template <typename Owner, typename Part, typename Work>
auto whileAlive(std::weak_ptr<Owner> owner, Part part, Work work)
{
    return whileAlive(std::move(owner),
                      [part, work = std::move(work)](Owner& alive, auto&&... arguments) mutable {
                          work(std::invoke(part, alive), std::forward<decltype(arguments)>(arguments)...);
                      });
}

// A weak reference to an object that no shared pointer owns (a member of
// another object, say), for the work it schedules on its own queue: the
// reference lapses when the object is destroyed. Declare it as the object's
// last member, so that it lapses first. Only for objects used on one thread,
// where nothing can destroy the object while such work runs.
template <typename T>
class WeakSelf {
public:
    explicit WeakSelf(T& self) : self_(&self, [](T*) {}) {}
    WeakSelf(const WeakSelf&) = delete;
    WeakSelf& operator=(const WeakSelf&) = delete;

    std::weak_ptr<T> get() const { return self_; }

private:
    std::shared_ptr<T> self_;
};

} // namespace tervalin::window_agent
