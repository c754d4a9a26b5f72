// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Thumbnails/WindowThumbnailProvider.h"

#include "TervalinWindowAgent/WhileAlive.h"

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
    // A full pass by number comes first, so a title match earlier in the list cannot win over the
    // exact window.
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
    // std::make_shared cannot reach the private constructor. The shared ownership is what makes
    // weak_from_this() usable in the requests.
    return std::shared_ptr<WindowThumbnailProvider>(new WindowThumbnailProvider(capture, scheduler));
}

WindowThumbnailProvider::WindowThumbnailProvider(platform::WindowCapture& capture, platform::Scheduler& scheduler)
    : capture_(capture), scheduler_(scheduler), mainQueue_(scheduler.mainQueue())
{
}

ThumbnailCacheKey WindowThumbnailProvider::cacheKey(const VantrelWindowRecord& record, double width, double height)
{
    // Rounding lets nearly equal requests share an entry: widths 199.6 and 200.2 both give 200.
    return {record.windowID, roundedThumbnailSide(width), roundedThumbnailSide(height)};
}

SharedImage WindowThumbnailProvider::cachedThumbnail(const ThumbnailCacheKey& key) const
{
    const auto now = scheduler_.uptime();
    std::lock_guard lock(mutex_);
    const auto found = cache_.find(key);
    // An image exactly maxAge old still counts. An expired one is only passed over here; it is
    // removed by pruneCache() at the next store.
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
    // No image at this exact size, so all sizes of the window are searched. The highest order
    // wins: of stores 12 and 15, 15 is returned.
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
    const auto weak = weak_from_this();
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        // A key without a running capture gets an empty entry here, so a waiting list of one after
        // the push marks the caller that must start the capture.
        auto& capture = inFlight_[key];
        capture.waiting.push_back(std::move(completion));
        // The running capture answers this caller too.
        if (capture.waiting.size() > 1)
            return;
        // The number tells captures of the same key apart: if capture 7 is given up and 8 starts,
        // a late answer to 7 no longer matches in finish().
        number = capture.number = ++captures_;
        // One deadline spans both the wait for the window list and the capture itself.
        capture.deadline = mainQueue_->asyncAfter(
            answerDeadline,
            whileAlive(weak, [key, number](WindowThumbnailProvider& self) { self.finish(key, number, nullptr); }));
    }
    // Called with the lock released: a cached list runs the callback at once on this thread, and a
    // window that cannot be found then leads straight into finish(), which takes the same mutex.
    currentShareableContent(whileAlive(weak, [weak, record, width, height, key, number](
                                                 WindowThumbnailProvider& self,
                                                 std::optional<ShareableContent> content) {
        self.captureThumbnail(record, content, width, height,
                              whileAlive(weak, [key, number](WindowThumbnailProvider& alive, SharedImage image) {
                                  alive.finish(key, number, std::move(image));
                              }));
    }));
}

void WindowThumbnailProvider::currentShareableContent(ContentWaiter waiter)
{
    const auto weak = weak_from_this();
    std::optional<std::uint64_t> query;
    {
        std::unique_lock lock(mutex_);
        if (cachedContent_ && scheduler_.uptime() - cachedContentAt_ <= contentMaxAge) {
            auto content = *cachedContent_;
            // The waiter must not run under the lock, since it can come back to this object
            // through finish().
            lock.unlock();
            waiter(std::move(content));
            return;
        }
        // Queued before the check, so a caller that finds a query running is still answered by it.
        contentWaiters_.push_back(std::move(waiter));
        if (contentFetching_)
            return;
        query = contentFetching_ = ++contentQueries_;
        contentDeadline_ = mainQueue_->asyncAfter(
            answerDeadline, whileAlive(weak, [query = *query](WindowThumbnailProvider& self) {
                // A query that runs out of time is reported like a failed one, without a list.
                self.contentArrived(query, std::nullopt);
            }));
    }
    // Asked outside the lock, so that an answer given during the call can still enter
    // contentArrived().
    capture_.shareableContent(
        whileAlive(weak, [query = *query](WindowThumbnailProvider& self, std::optional<ShareableContent> content) {
            self.contentArrived(query, std::move(content));
        }));
}

// A failed query leaves an older list in place; it is still reused only
// while it is young enough. The answer of a query given up is dropped.
void WindowThumbnailProvider::contentArrived(std::uint64_t query, std::optional<ShareableContent> content)
{
    std::vector<ContentWaiter> waiters;
    {
        std::lock_guard lock(mutex_);
        // Once a query has ended, contentFetching_ is empty or holds a higher number, so its
        // second outcome, late answer or deadline, stops here.
        if (contentFetching_ != query)
            return;
        if (content) {
            cachedContent_ = content;
            // The age counts from the arrival of the list, not from when it was asked for.
            cachedContentAt_ = scheduler_.uptime();
        }
        // Taking the waiters and clearing the query in one locked step means that each waiter is
        // answered by one query, and later callers use the cache or start a new one.
        waiters.swap(contentWaiters_);
        contentFetching_.reset();
        contentDeadline_.cancel();
    }
    // After a failure the waiters get nothing, even if an older list is still stored.
    for (auto& waiter : waiters)
        waiter(content);
}

void WindowThumbnailProvider::captureThumbnail(const VantrelWindowRecord& record,
                                               const std::optional<ShareableContent>& content, double width,
                                               double height, std::function<void(SharedImage)> done)
{
    const ShareableWindow* window = content ? findWindow(*content, record) : nullptr;
    const auto size = window ? fittedCaptureSize(width, height, window->width, window->height) : std::nullopt;
    // No list, no matching window and a window without area all end here, and done runs before
    // this call returns.
    if (!size)
        return done(nullptr);
    capture_.captureImage(*window, size->width, size->height, [done = std::move(done)](platform::CaptureResult result) {
        if (!result.image)
            vantrel::core::VantrelLogger::windowAgent().debug("Thumbnail capture failed: " + result.error);
        done(std::move(result.image));
    });
}

// Every outcome of a capture ends here: image, failure or deadline. The first to arrive removes
// the entry, which frees the key and makes the others return early.
void WindowThumbnailProvider::finish(const ThumbnailCacheKey& key, std::uint64_t number, SharedImage image)
{
    std::vector<Completion> waiting;
    {
        const auto now = scheduler_.uptime();
        std::lock_guard lock(mutex_);
        const auto found = inFlight_.find(key);
        // Given up at its deadline (this is its late answer), or answered
        // before the deadline came.
        if (found == inFlight_.end() || found->second.number != number)
            return;
        if (image) {
            // The new entry carries the highest order, so the pruning that follows cannot remove
            // it for being the oldest.
            cache_[key] = {image, now, ++stores_};
            pruneCache(now);
            rememberLastKnown(key, image);
        }
        found->second.deadline.cancel();
        // Moved out before the erase, which destroys the entry that holds them.
        waiting = std::move(found->second.waiting);
        inFlight_.erase(found);
    }
    // Always queued, so a completion never runs inside requestThumbnail() or under the lock. The
    // block holds the callers and the image itself and does not need the provider any more.
    mainQueue_->async([waiting = std::move(waiting), image = std::move(image)] {
        for (const auto& completion : waiting)
            completion(image);
    });
}

void WindowThumbnailProvider::pruneCache(platform::Duration now)
{
    // Expired images go first, so the count limit only costs fresh images when more than
    // cacheLimit of them remain.
    std::erase_if(cache_, [now](const auto& entry) { return now - entry.second.createdAt > maxAge; });
    removeOldest(cache_, cacheLimit);
}

void WindowThumbnailProvider::rememberLastKnown(const ThumbnailCacheKey& key, const SharedImage& image)
{
    // Uses the number finish() has just given to the cached image. Storing a key again renews its
    // order, so sizes in regular use outlast the others.
    lastKnown_[key] = {image, stores_};
    removeOldest(lastKnown_, lastKnownLimit);
}

template <typename Map>
void WindowThumbnailProvider::removeOldest(Map& map, std::size_t limit)
{
    if (map.size() <= limit)
        return;
    // Keys are copied out and sorted, so the map is not changed while it is being walked.
    std::vector<std::pair<std::uint64_t, ThumbnailCacheKey>> byAge;
    for (const auto& [key, entry] : map)
        byAge.emplace_back(entry.order, key);
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // With 65 entries and a limit of 64, one is erased. The early return above keeps the unsigned
    // subtraction from wrapping.
    for (std::size_t index = 0; index < byAge.size() - limit; ++index)
        map.erase(byAge[index].second);
}

} // namespace tervalin::window_agent
