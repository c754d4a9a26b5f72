#include "TervalinWindowAgent/Thumbnails/WindowThumbnailProvider.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <utility>

namespace tervalin::window_agent {

using platform::SharedImage;
using platform::ShareableContent;
using platform::ShareableWindow;
using vantrel::core::VantrelWindowRecord;

namespace {

// The window's entry in the content: by number; else, for a window the
// list knows under another number, its application's window with exactly
// its title.
const ShareableWindow* findWindow(const ShareableContent& content, const VantrelWindowRecord& record)
{
    for (const auto& window : content.windows) {
        if (window.windowID == record.windowID)
            return &window;
    }
    for (const auto& window : content.windows) {
        if (window.processID && window.title && *window.processID == record.processID && *window.title == record.title)
            return &window;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<WindowThumbnailProvider> WindowThumbnailProvider::create(platform::WindowCapture& capture,
                                                                         platform::Scheduler& scheduler)
{
    return std::shared_ptr<WindowThumbnailProvider>(new WindowThumbnailProvider(capture, scheduler));
}

WindowThumbnailProvider::WindowThumbnailProvider(platform::WindowCapture& capture, platform::Scheduler& scheduler)
    : capture_(capture), scheduler_(scheduler), mainQueue_(scheduler.mainQueue())
{
}

ThumbnailCacheKey WindowThumbnailProvider::cacheKey(const VantrelWindowRecord& record, double width, double height)
{
    return {record.windowID, roundedThumbnailSide(width), roundedThumbnailSide(height)};
}

SharedImage WindowThumbnailProvider::cachedThumbnail(const ThumbnailCacheKey& key) const
{
    const auto now = scheduler_.uptime();
    std::lock_guard lock(mutex_);
    const auto found = cache_.find(key);
    if (found == cache_.end() || now - found->second.createdAt > maxAge)
        return nullptr;
    return found->second.image;
}

SharedImage WindowThumbnailProvider::lastKnownThumbnail(const ThumbnailCacheKey& key,
                                                        const VantrelWindowRecord& record) const
{
    std::lock_guard lock(mutex_);
    if (const auto found = lastKnown_.find(key); found != lastKnown_.end())
        return found->second.image;
    const RetainedThumbnail* latest = nullptr;
    for (const auto& [otherKey, retained] : lastKnown_) {
        if (otherKey.windowID == record.windowID && (!latest || retained.order > latest->order))
            latest = &retained;
    }
    return latest ? latest->image : nullptr;
}

void WindowThumbnailProvider::requestThumbnail(const VantrelWindowRecord& record, double width, double height,
                                               Completion completion)
{
    const auto key = cacheKey(record, width, height);
    {
        std::lock_guard lock(mutex_);
        auto& waiting = inFlight_[key];
        const bool running = !waiting.empty();
        waiting.push_back(std::move(completion));
        // The running capture answers this caller too.
        if (running)
            return;
    }
    std::weak_ptr<WindowThumbnailProvider> weak = weak_from_this();
    currentShareableContent([weak, record, width, height, key](std::optional<ShareableContent> content) {
        auto self = weak.lock();
        if (!self)
            return;
        self->captureThumbnail(record, content, width, height, [weak, key](SharedImage image) {
            if (auto alive = weak.lock())
                alive->finish(key, std::move(image));
        });
    });
}

void WindowThumbnailProvider::currentShareableContent(ContentWaiter waiter)
{
    bool startsQuery = false;
    {
        std::unique_lock lock(mutex_);
        if (cachedContent_ && scheduler_.uptime() - cachedContentAt_ <= contentMaxAge) {
            auto content = *cachedContent_;
            lock.unlock();
            waiter(std::move(content));
            return;
        }
        contentWaiters_.push_back(std::move(waiter));
        if (!contentFetching_)
            contentFetching_ = startsQuery = true;
    }
    if (!startsQuery)
        return;
    std::weak_ptr<WindowThumbnailProvider> weak = weak_from_this();
    capture_.shareableContent([weak](std::optional<ShareableContent> content) {
        if (auto self = weak.lock())
            self->contentArrived(std::move(content));
    });
}

// A failed query leaves an older list in place; it is still reused only
// while it is young enough.
void WindowThumbnailProvider::contentArrived(std::optional<ShareableContent> content)
{
    std::vector<ContentWaiter> waiters;
    {
        std::lock_guard lock(mutex_);
        if (content) {
            cachedContent_ = content;
            cachedContentAt_ = scheduler_.uptime();
        }
        waiters.swap(contentWaiters_);
        contentFetching_ = false;
    }
    for (auto& waiter : waiters)
        waiter(content);
}

void WindowThumbnailProvider::captureThumbnail(const VantrelWindowRecord& record,
                                               const std::optional<ShareableContent>& content, double width,
                                               double height, std::function<void(SharedImage)> done)
{
    const ShareableWindow* window = content ? findWindow(*content, record) : nullptr;
    const auto size = window ? fittedCaptureSize(width, height, window->width, window->height) : std::nullopt;
    if (!size)
        return done(nullptr);
    capture_.captureImage(*window, size->width, size->height, [done = std::move(done)](platform::CaptureResult result) {
        if (!result.image)
            vantrel::core::VantrelLogger::windowAgent().debug("Thumbnail capture failed: " + result.error);
        done(std::move(result.image));
    });
}

void WindowThumbnailProvider::finish(const ThumbnailCacheKey& key, SharedImage image)
{
    std::vector<Completion> waiting;
    {
        const auto now = scheduler_.uptime();
        std::lock_guard lock(mutex_);
        if (image) {
            cache_[key] = {image, now, ++stores_};
            pruneCache(now);
            rememberLastKnown(key, image);
        }
        if (const auto found = inFlight_.find(key); found != inFlight_.end()) {
            waiting = std::move(found->second);
            inFlight_.erase(found);
        }
    }
    mainQueue_->async([waiting = std::move(waiting), image = std::move(image)] {
        for (const auto& completion : waiting)
            completion(image);
    });
}

void WindowThumbnailProvider::pruneCache(platform::Duration now)
{
    std::erase_if(cache_, [now](const auto& entry) { return now - entry.second.createdAt > maxAge; });
    removeOldest(cache_, cacheLimit);
}

void WindowThumbnailProvider::rememberLastKnown(const ThumbnailCacheKey& key, const SharedImage& image)
{
    lastKnown_[key] = {image, stores_};
    removeOldest(lastKnown_, lastKnownLimit);
}

template <typename Map>
void WindowThumbnailProvider::removeOldest(Map& map, std::size_t limit)
{
    if (map.size() <= limit)
        return;
    std::vector<std::pair<std::uint64_t, ThumbnailCacheKey>> byAge;
    for (const auto& [key, entry] : map)
        byAge.emplace_back(entry.order, key);
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t index = 0; index < byAge.size() - limit; ++index)
        map.erase(byAge[index].second);
}

} // namespace tervalin::window_agent
