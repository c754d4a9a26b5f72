// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Thumbnails/ThumbnailSize.h"

#include "Platform/Capture/WindowCapture.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tervalin::window_agent {

// Small images of other applications' windows for the agent's own panels
// (the switcher's cards, the hover preview, Snap Assist). Callers never wait
// for a capture: they show at once what the caches hold (cacheKey(), then
// cachedThumbnail(), else lastKnownThumbnail()) and ask for a fresh image
// with requestThumbnail(), which arrives later on the main queue.
//
// Fresh images count for 10 s (at most 64 kept); the last good image of
// every window and size stays (at most 48) as a stand-in while a new one is
// made. At most one capture per window and size runs at a time, and every
// caller that asked for it while it ran hears its outcome once. The list of
// capturable windows is asked for once for all captures that start while it
// is being asked for, and reused for 0.6 s after it came.
//
// A capture that has not answered 5 s after it was asked for (and a window
// list that has not come 5 s after it was asked for) is given up: its
// callers hear that there is no image, the key is free for the next request,
// and whatever it brings later is dropped.
//
// The lookups and requests may be called from any thread (the panels call
// them on the main thread); captures run on the capture facility's threads,
// never on the Accessibility queue, so a slow capture delays no window
// action.
class WindowThumbnailProvider : public std::enable_shared_from_this<WindowThumbnailProvider> {
public:
    using Completion = std::function<void(platform::SharedImage)>;

    static constexpr platform::Duration maxAge = std::chrono::seconds(10);
    static constexpr std::size_t cacheLimit = 64;
    static constexpr std::size_t lastKnownLimit = 48;
    static constexpr platform::Duration contentMaxAge = std::chrono::milliseconds(600);
    static constexpr platform::Duration answerDeadline = std::chrono::seconds(5);

    // The facility and the scheduler must outlive the provider.
    static std::shared_ptr<WindowThumbnailProvider> create(platform::WindowCapture& capture,
                                                           platform::Scheduler& scheduler);
    WindowThumbnailProvider(const WindowThumbnailProvider&) = delete;
    WindowThumbnailProvider& operator=(const WindowThumbnailProvider&) = delete;

    // The record's window at the size, each side rounded and kept within
    // 1 ... maxThumbnailSide.
    static ThumbnailCacheKey cacheKey(const vantrel::core::VantrelWindowRecord& record, double width, double height);

    // The fresh image for exactly that key, if it is at most 10 s old.
    platform::SharedImage cachedThumbnail(const ThumbnailCacheKey& key) const;
    // The last good image for that key; else the one stored last for the
    // same window at any size; else none. Never another window's.
    platform::SharedImage lastKnownThumbnail(const ThumbnailCacheKey& key,
                                             const vantrel::core::VantrelWindowRecord& record) const;
    // Starts a capture of the window at that size unless one runs already;
    // `completion` runs once on the main queue with the image, or with none
    // when there is no image to be had (no such window, no permission, a
    // failure, no answer in time), in which case the caches stay as they
    // were.
    void requestThumbnail(const vantrel::core::VantrelWindowRecord& record, double width, double height,
                          Completion completion);

private:
    using ContentWaiter = std::function<void(std::optional<platform::ShareableContent>)>;

    // `order` counts stores, so that images stored at the same moment still
    // have an oldest and a latest.
    struct CachedThumbnail {
        platform::SharedImage image;
        platform::Duration createdAt{};
        std::uint64_t order = 0;
    };
    struct RetainedThumbnail {
        platform::SharedImage image;
        std::uint64_t order = 0;
    };
    // One capture that runs: which one it is, the callers waiting for it,
    // and its deadline.
    struct Capture {
        std::uint64_t number = 0;
        std::vector<Completion> waiting;
        platform::WorkItem deadline;
    };

    WindowThumbnailProvider(platform::WindowCapture& capture, platform::Scheduler& scheduler);

    void currentShareableContent(ContentWaiter waiter);
    void contentArrived(std::uint64_t query, std::optional<platform::ShareableContent> content);
    void captureThumbnail(const vantrel::core::VantrelWindowRecord& record,
                          const std::optional<platform::ShareableContent>& content, double width, double height,
                          std::function<void(platform::SharedImage)> done);
    // Ends the capture `number` of the key, unless it has ended already.
    void finish(const ThumbnailCacheKey& key, std::uint64_t number, platform::SharedImage image);
    // Under mutex_.
    void pruneCache(platform::Duration now);
    void rememberLastKnown(const ThumbnailCacheKey& key, const platform::SharedImage& image);
    template <typename Map>
    static void removeOldest(Map& map, std::size_t limit);

    platform::WindowCapture& capture_;
    platform::Scheduler& scheduler_;
    const std::shared_ptr<platform::Queue> mainQueue_;

    mutable std::mutex mutex_;
    std::uint64_t stores_ = 0;
    std::uint64_t captures_ = 0;
    std::uint64_t contentQueries_ = 0;
    std::unordered_map<ThumbnailCacheKey, CachedThumbnail, ThumbnailCacheKeyHash> cache_;
    // The capture that runs for each key.
    std::unordered_map<ThumbnailCacheKey, Capture, ThumbnailCacheKeyHash> inFlight_;
    std::unordered_map<ThumbnailCacheKey, RetainedThumbnail, ThumbnailCacheKeyHash> lastKnown_;
    std::optional<platform::ShareableContent> cachedContent_;
    platform::Duration cachedContentAt_{};
    // The number of the query that runs; nothing while none does.
    std::optional<std::uint64_t> contentFetching_;
    platform::WorkItem contentDeadline_;
    std::vector<ContentWaiter> contentWaiters_;
};

} // namespace tervalin::window_agent
