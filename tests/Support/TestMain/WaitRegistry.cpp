// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Support/TestMain/WaitRegistry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

namespace tervalin::testing {

namespace {

// Keeps a mutex-guarded list of waits and turns it into text, so that one thread can read what
// others are waiting for. A WaitInProgress calls begin in its constructor and end in its
// destructor; in between, its loop polls givenUp, which stays false until giveUp has stored a
// reason. Nothing clears that reason, so waits started later on the same registry end too. The
// registry reads no clock itself: callers pass the time in.
std::string seconds(std::chrono::steady_clock::duration span)
{
    const double value = std::chrono::duration<double>(span).count();
    char text[32];
    // The unrounded value picks the format: 7 s prints as "7.0 s", 12 s as "12 s", and 9.96 s as
    // "10.0 s".
    std::snprintf(text, sizeof text, value < 10 ? "%.1f s" : "%.0f s", value);
    return text;
}

} // namespace

std::string sourcePath(const char* file)
{
    // Works on the text alone, so the file need not exist. Folding "name/.." pairs first leaves
    // any ".." of a relative path at its front, where the loop below drops them.
    std::filesystem::path path = std::filesystem::path(file).lexically_normal();
    if (path.is_relative()) {
        // A batch of the unity build includes its sources by climbing out of
        // the build folder: what is left is the path in the source tree.
        std::filesystem::path inTree;
        bool climbing = true;
        for (const auto& part : path) {
            if (climbing && part == "..")
                continue;
            climbing = false;
            inTree /= part;
        }
        path = inTree;
    }
    return path.string();
}

std::string describeSite(const WaitSite& site) { return sourcePath(site.file) + ":" + std::to_string(site.line); }

std::uint64_t WaitRegistry::begin(WaitSite site, std::string what, std::chrono::milliseconds limit,
                                  Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    // Ids are not reused, so a stale id cannot end a newer wait.
    const std::uint64_t id = nextId_++;
    waits_.push_back(Wait{id, site, std::move(what), limit, now});
    return id;
}

void WaitRegistry::end(std::uint64_t id, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(waits_.begin(), waits_.end(), [id](const Wait& wait) { return wait.id == id; });
    // Leaves before lastEnded_ is touched, so ending a wait twice keeps its first end time.
    if (found == waits_.end())
        return;
    // The wait is moved out before erase destroys its element; erase also keeps the remaining
    // waits in the order they began.
    lastEnded_ = EndedWait{std::move(*found), now};
    waits_.erase(found);
}

std::vector<WaitRegistry::Wait> WaitRegistry::inProgress() const
{
    std::lock_guard lock(mutex_);
    return waits_;
}

std::optional<WaitRegistry::EndedWait> WaitRegistry::lastEnded() const
{
    std::lock_guard lock(mutex_);
    return lastEnded_;
}

void WaitRegistry::setRunningTest(std::string name)
{
    std::lock_guard lock(mutex_);
    runningTest_ = std::move(name);
}

std::string WaitRegistry::runningTest() const
{
    std::lock_guard lock(mutex_);
    return runningTest_;
}

void WaitRegistry::giveUp(std::string reason)
{
    std::lock_guard lock(mutex_);
    if (!givenUpBecause_)
        givenUpBecause_ = std::move(reason);
}

std::optional<std::string> WaitRegistry::givenUpBecause() const
{
    std::lock_guard lock(mutex_);
    return givenUpBecause_;
}

std::string WaitRegistry::describe(Clock::time_point now) const
{
    // Holds the lock throughout and reads the members directly: calling inProgress() or
    // runningTest() here would lock the same non-recursive mutex again.
    std::lock_guard lock(mutex_);
    std::ostringstream text;
    text << "Running test: " << (runningTest_.empty() ? "none" : runningTest_) << "\n";
    if (waits_.empty()) {
        text << "No wait in progress.";
        if (lastEnded_)
            text << " The last wait ended " << seconds(now - lastEnded_->ended) << " ago: "
                 << describeSite(lastEnded_->wait.site) << " " << lastEnded_->wait.what << " (limit "
                 << seconds(lastEnded_->wait.limit) << ", took "
                 << seconds(lastEnded_->ended - lastEnded_->wait.started) << ")";
        text << "\n";
        return text.str();
    }
    text << "Waits in progress, the earliest first:\n";
    for (const Wait& wait : waits_)
        text << "  " << describeSite(wait.site) << " " << wait.what << ": waiting " << seconds(now - wait.started)
             << " of its limit " << seconds(wait.limit) << "\n";
    return text.str();
}

WaitRegistry& testWaits()
{
    // One for the whole program: the waits are free functions and members of
    // many helpers, and the watchdog sees them all here.
    static WaitRegistry registry;
    return registry;
}

// Members are initialised in the order the class declares them, so what_ and started_ are ready
// when id_ registers the wait. The registry must outlive this object, whose destructor uses it.
WaitInProgress::WaitInProgress(std::string what, std::chrono::milliseconds limit, WaitSite site,
                               WaitRegistry& registry)
    : registry_(registry)
    , site_(site)
    , what_(std::move(what))
    , limit_(limit)
    , started_(WaitRegistry::Clock::now())
    , id_(registry.begin(site, what_, limit, started_))
{
}

WaitInProgress::~WaitInProgress() { registry_.end(id_, WaitRegistry::Clock::now()); }

bool WaitInProgress::givenUp()
{
    // This is a copy, so the registry's lock is already released when the failure is reported
    // below.
    const auto reason = registry_.givenUpBecause();
    if (!reason)
        return false;
    if (!reported_) {
        reported_ = true;
        const std::string file = sourcePath(site_.file);
        ADD_FAILURE_AT(file.c_str(), site_.line)
            << what_ << " gave up after " << seconds(WaitRegistry::Clock::now() - started_) << " of its limit "
            << seconds(limit_) << ": " << *reason;
    }
    return true;
}

} // namespace tervalin::testing
