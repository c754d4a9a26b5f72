// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/DesktopEntryCache.h"

#include "Platform/Desktop/linux/GioFolderWatch.h"
#include "Platform/Desktop/sim/SimObserverList.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace platform {

namespace fs = std::filesystem;

struct DesktopEntryCache::State {
    DesktopEntryScan scan;
    std::vector<fs::path> associationFolders;
    Duration settleDelay{};
    std::shared_ptr<Queue> queue;
    SimObserverList<> observers;
    // Called on the queue after each reading with the folders to watch.
    std::function<void(std::vector<fs::path>)> watchFolders;

    mutable std::mutex mutex;
    std::shared_ptr<const DesktopEntrySnapshot> snapshot = std::make_shared<const DesktopEntrySnapshot>();
    // A reading is waiting for the folders to settle.
    std::atomic<bool> waiting{false};
    // The news that came while it waited pushes it back.
    std::atomic<std::uint64_t> changes{0};

    // On the queue.
    void read()
    {
        // The folders are watched before they are read: a change made while
        // they are read brings another reading.
        if (watchFolders)
            watchFolders(foldersToWatch());
        auto next = std::make_shared<const DesktopEntrySnapshot>(scan.read());
        bool changed = false;
        {
            std::lock_guard lock(mutex);
            changed = !(*snapshot == *next);
            if (changed)
                snapshot = next;
        }
        if (changed)
            observers.notify();
    }

    // Reads once the news has stopped coming for the settle delay.
    static void settleThenRead(const std::weak_ptr<State>& weak, std::uint64_t seen)
    {
        auto state = weak.lock();
        if (!state)
            return;
        state->queue->asyncAfter(state->settleDelay, [weak, seen] {
            auto alive = weak.lock();
            if (!alive)
                return;
            const std::uint64_t now = alive->changes.load();
            if (now != seen) {
                settleThenRead(weak, now);
                return;
            }
            alive->waiting = false;
            alive->read();
        });
    }

    // Every applications folder with its subfolders, and the folders that
    // choose default applications.
    std::vector<fs::path> foldersToWatch() const
    {
        std::vector<fs::path> folders;
        std::set<fs::path> seen;
        auto add = [&](const fs::path& folder) {
            if (seen.insert(folder).second)
                folders.push_back(folder);
        };
        for (const fs::path& root : scan.applicationFolders) {
            add(root);
            std::error_code error;
            fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, error);
            for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
                if (walk.depth() < 8 && walk->is_directory(error))
                    add(walk->path());
            }
        }
        for (const fs::path& folder : associationFolders)
            add(folder);
        return folders;
    }
};

DesktopEntryCache::DesktopEntryCache(Scheduler& scheduler, Options options) : state_(std::make_shared<State>())
{
    state_->scan.applicationFolders = options.applicationFolders.empty() ? DesktopEntryScan::standardApplicationFolders()
                                                                          : std::move(options.applicationFolders);
    state_->scan.contentTypeAliases = std::move(options.contentTypeAliases);
    state_->scan.defaultApplicationFor = options.defaultApplicationFor ? std::move(options.defaultApplicationFor)
                                                                       : DesktopEntryScan::gioDefaultApplication();
    state_->associationFolders = options.associationFolders.empty() ? DesktopEntryScan::standardAssociationFolders()
                                                                      : std::move(options.associationFolders);
    state_->settleDelay = options.settleDelay;
    state_->queue = scheduler.makeSerialQueue("com.caldremon.tervalin.desktop-entries");
    if (options.watchFolders) {
        watch_ = std::make_unique<GioFolderWatch>([this](const fs::path& item) {
            // Of the configuration folders only the files that choose
            // default applications matter; other programs write there too.
            const auto& associations = state_->associationFolders;
            const bool inAssociations =
                std::find(associations.begin(), associations.end(), item.parent_path()) != associations.end();
            if (!inAssociations || item.filename().string().ends_with("mimeapps.list"))
                rescan();
        });
        state_->watchFolders = [watch = watch_.get()](std::vector<fs::path> folders) { watch->watch(std::move(folders)); };
    }
    state_->queue->async([weak = std::weak_ptr<State>(state_)] {
        if (auto state = weak.lock())
            state->read();
    });
}

DesktopEntryCache::~DesktopEntryCache()
{
    // The watch goes first: no news reaches a cache on its way out, and no
    // reading still running on the queue hands folders to it afterwards.
    state_->queue->sync([state = state_] { state->watchFolders = nullptr; });
    watch_.reset();
}

std::shared_ptr<const DesktopEntrySnapshot> DesktopEntryCache::snapshot() const
{
    std::lock_guard lock(state_->mutex);
    return state_->snapshot;
}

Subscription DesktopEntryCache::observeChanges(std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    return state_->observers.add(std::move(queue), std::move(handler));
}

std::optional<std::string> DesktopEntryCache::applicationIdentifier(const fs::path& location) const
{
    if (auto id = snapshot()->identifierAt(location))
        return id;
    return state_->scan.identifierOfEntryFile(location);
}

void DesktopEntryCache::rescan()
{
    const std::uint64_t seen = ++state_->changes;
    if (state_->waiting.exchange(true))
        return;
    State::settleThenRead(state_, seen);
}

} // namespace platform
