// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/FileSearch/linux/DesktopFileSearch.h"

#include "Platform/DBus/linux/GioBus.h"
#include "Platform/FileSearch/linux/FileIndexQuery.h"
#include "Platform/FileSearch/linux/FoundFileCollector.h"
#include "Platform/FileSearch/linux/HomeWalk.h"
#include "Platform/Foundation/Log/Logger.h"

#include <atomic>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const Logger& searchLogger()
{
    static const Logger logger("com.caldremon.tervalin.platform", "file-search");
    return logger;
}

// Resolves links so that found paths can be compared with the real home. The result is empty when
// HOME is unset or the folder does not exist, and find() then answers with an empty list.
fs::path canonicalHome(const fs::path& given)
{
    fs::path home = given;
    if (home.empty()) {
        const char* variable = std::getenv("HOME");
        home = variable != nullptr ? variable : "";
    }
    char resolved[PATH_MAX];
    if (home.empty() || ::realpath(home.c_str(), resolved) == nullptr)
        return {};
    return resolved;
}

} // namespace

// Kept apart from the search object so that queued work can hold it weakly. The serial queue runs
// one search at a time, which is why the bus and its flag need no lock.
struct DesktopFileSearch::State {
    Options options;
    std::shared_ptr<Queue> queue;
    // Used on the queue only; made on first use and again once it closed.
    GioBusConnection bus;
    bool busFailed = false;

    GDBusConnection* sessionBus()
    {
        if (bus && !g_dbus_connection_is_closed(bus.get()))
            return bus.get();
        std::string failure;
        bus = openMessageBus(G_BUS_TYPE_SESSION, options.sessionBusAddress, failure);
        // Logged only on the first of a run of failures: two failed searches log once, and a
        // failure after a working connection logs again.
        if (!bus && !busFailed)
            searchLogger().info("no session bus for the file index (" + failure + "); walking home instead");
        busFailed = !bus;
        return bus.get();
    }

    // Asks the index first and walks home only when there is no index name, no bus or no answer.
    // Both ways feed the same collector, so the request's rules apply equally.
    std::vector<FoundFile> find(const FileSearchRequest& request, const std::atomic<bool>& cancelled)
    {
        // Fixed before the bus is opened, so time spent there or on an unanswered index query
        // comes off the walk: 0.4 of 1 second spent leaves it 0.6.
        const Clock::time_point deadline = Clock::now() + options.deadline;
        const fs::path home = canonicalHome(options.home);
        if (home.empty() || request.query.empty() || request.limit == 0)
            return {};
        FoundFileCollector collector(home, request);

        if (!options.indexNames.empty()) {
            if (GDBusConnection* connection = sessionBus()) {
                FileIndexQuery index{connection, options.indexNames, home, request.query,
                                     std::max<std::size_t>(request.limit * 16, 200), deadline, &cancelled};
                // An index that answers with no paths has answered: the list is then empty and no
                // walk follows.
                if (const auto paths = index.run()) {
                    for (const fs::path& path : *paths) {
                        if (cancelled.load() || !collector.offer(path))
                            break;
                    }
                    return collector.take();
                }
            }
        }
        HomeWalk walk{home, request.query, deadline, &cancelled};
        walk.run([&](const fs::path& item) { return collector.offer(item); });
        return collector.take();
    }
};

DesktopFileSearch::Options DesktopFileSearch::standardOptions()
{
    Options options;
    options.indexNames = FileIndexQuery::standardNames();
    return options;
}

DesktopFileSearch::DesktopFileSearch(Scheduler& scheduler, Options options) : state_(std::make_shared<State>())
{
    state_->options = std::move(options);
    state_->queue = scheduler.makeSerialQueue("com.caldremon.tervalin.platform.file-search");
}

DesktopFileSearch::~DesktopFileSearch() = default;

Subscription DesktopFileSearch::search(FileSearchRequest request, std::shared_ptr<Queue> queue, Completion done)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    // The weak pointer keeps a waiting search from holding the state alive: if the search object
    // goes before its turn, the task ends without calling `done`.
    state_->queue->async([weak = std::weak_ptr<State>(state_), cancelled, request = std::move(request),
                          queue = std::move(queue), done = std::move(done)]() mutable {
        const auto state = weak.lock();
        if (!state || cancelled->load())
            return;
        std::vector<FoundFile> found = state->find(request, *cancelled);
        // Cancellation is checked again here because a cancelled find() returns early with a
        // partial list, which must not be delivered.
        if (cancelled->load())
            return;
        queue->async([cancelled, found = std::move(found), done = std::move(done)]() mutable {
            // The last check runs on the caller's queue, since the subscription may be cancelled
            // while the answer waits there.
            if (!cancelled->load())
                done(std::move(found));
        });
    });
    // Cancelling only sets the shared flag and waits for nothing; the index query, the walk and
    // both tasks look at it themselves.
    return Subscription([cancelled] { cancelled->store(true); });
}

} // namespace platform
