// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace vantrel::core {

// One burst of window-switcher steps. Tab presses can arrive while the window
// list for the first one is still being collected; the session keeps those
// steps, tells a stale collection from the current one by its generation, and
// remembers a commit (modifier release) that came before the list was ready.
// Owned by one object and used on one thread.
class AltTabSession {
public:
    AltTabSession() = default;
    // An idle session whose last burst was `generation`; the next burst is
    // one more, wrapping to 0 after the largest value.
    explicit AltTabSession(std::uint64_t generation) : generation_(generation) {}

    std::uint64_t generation() const { return generation_; }
    bool isEnumerating() const { return isEnumerating_; }
    bool pendingCommit() const { return pendingCommit_; }
    // Direction of every step of the current burst in arrival order; true = reverse.
    const std::vector<bool>& steps() const { return steps_; }

    // Records one step and returns the burst it belongs to. The first step,
    // and any step after a commit was held back, starts a new burst.
    std::uint64_t begin(bool reverse);
    // True when the caller may commit now; false when the commit has to wait
    // for finish() of the running collection.
    bool commit();
    // Ends the collection of `generation`. False, changing nothing, for a
    // stale generation or when nothing is being collected.
    bool finish(std::uint64_t generation);
    // Abandons the burst; a collection still running for it is then stale.
    void cancel();

    friend bool operator==(const AltTabSession&, const AltTabSession&) = default;

private:
    std::uint64_t generation_ = 0;
    bool isEnumerating_ = false;
    bool pendingCommit_ = false;
    std::vector<bool> steps_;
};

} // namespace vantrel::core
