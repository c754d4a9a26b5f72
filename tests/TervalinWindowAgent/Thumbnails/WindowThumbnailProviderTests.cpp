// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Thumbnails/WindowThumbnailProvider.h"

#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace tervalin::window_agent {
namespace {

using platform::SharedImage;
using platform::SimWindowCapture;
using vantrel::core::VantrelWindowRecord;

// What came of one request: how often its completion ran, with what, and
// whether on the main queue.
struct Answer {
    // A count rather than a flag, so that a missing answer and a repeated one both show.
    int calls = 0;
    SharedImage image;
    // Combined with "and" on each call, so a single call off the main queue leaves it false. It
    // stays true when no call came, so it means something only together with `calls`.
    bool onMainQueue = true;
};

// Runs a real provider against a simulated capture service in virtual time. A test queues work
// with `request`, then lets it happen: `runUntilIdle` runs what is due without passing a
// configured delay, and `advance` moves the clock. The members build on one another in order, the
// world before the provider and the editor before its windows.
class WindowThumbnailProviderTest : public ::testing::Test {
protected:
    testing::WindowAgentWorld world;
    std::shared_ptr<WindowThumbnailProvider> provider =
        WindowThumbnailProvider::create(world.capture, world.scheduler);
    pid_t editor = world.desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    platform::SimDesktopWindow wide = world.desktop.openWindow(editor, {.title = "wide", .frame = {{0, 0}, {1600, 1000}}});
    platform::SimDesktopWindow other = world.desktop.openWindow(editor, {.title = "other", .frame = {{0, 0}, {800, 600}}});

    // The title is passed apart from the window, and the result is a plain value, so a test can
    // make a record that disagrees with the desktop.
    VantrelWindowRecord record(const platform::SimDesktopWindow& window, const std::string& title) const
    {
        return {.windowID = window.number, .processID = editor, .bundleID = "org.example.Editor",
                .appName = "Editor", .title = title};
    }
    VantrelWindowRecord wideRecord() const { return record(wide, "wide"); }

    // Only queues the request; the caller decides when the scheduler runs. The completion holds
    // its own share of the answer, so a late call still has somewhere to write after the test has
    // let go of its copy.
    std::shared_ptr<Answer> request(const VantrelWindowRecord& target, double width, double height)
    {
        auto answer = std::make_shared<Answer>();
        provider->requestThumbnail(target, width, height, [this, answer](SharedImage image) {
            ++answer->calls;
            answer->image = std::move(image);
            answer->onMainQueue = answer->onMainQueue && world.scheduler.mainQueue()->isCurrent();
        });
        return answer;
    }

    // A request whose image has arrived.
    SharedImage captured(const VantrelWindowRecord& target, double width, double height)
    {
        const auto answer = request(target, width, height);
        // Enough only while no delay is set: with a capture delay this would return before the
        // image arrived, and the result would be null.
        world.scheduler.runUntilIdle();
        return answer->image;
    }
};

TEST_F(WindowThumbnailProviderTest, ACaptureComesOnTheMainQueueFittedToTheWindowAndFillsTheFreshCache)
{
    // The key comes from the requested 400 by 400, not from the fitted 400 by 250, so a caller can
    // look an image up without knowing the window's size.
    const auto key = WindowThumbnailProvider::cacheKey(wideRecord(), 400, 400);
    EXPECT_FALSE(provider->cachedThumbnail(key));
    const auto answer = request(wideRecord(), 400, 400);
    EXPECT_EQ(answer->calls, 0) << "never inside the request";
    world.scheduler.runUntilIdle();
    ASSERT_EQ(answer->calls, 1);
    EXPECT_TRUE(answer->onMainQueue);
    ASSERT_TRUE(answer->image);
    // The scale is the smaller of 400/1600 and 400/1000, so 0.25, and the picture is 400 by 250.
    EXPECT_EQ(*answer->image, SimWindowCapture::imageOf(wide.number, 400, 250));
    EXPECT_EQ(provider->cachedThumbnail(key), answer->image);
}

TEST_F(WindowThumbnailProviderTest, AFreshImageCountsForTenSecondsAndNotAMomentLonger)
{
    const auto image = captured(wideRecord(), 400, 400);
    const auto key = WindowThumbnailProvider::cacheKey(wideRecord(), 400, 400);
    // The limit is inclusive: at an age of exactly 10 s the image still counts, and at 10.01 s it
    // does not.
    world.scheduler.advance(platform::seconds(10));
    EXPECT_EQ(provider->cachedThumbnail(key), image);
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_FALSE(provider->cachedThumbnail(key));
    EXPECT_EQ(provider->lastKnownThumbnail(key, wideRecord()), image) << "the last known image has no age limit";
}

TEST_F(WindowThumbnailProviderTest, TheLastKnownImageFallsBackToTheSameWindowAtAnotherSizeAndNeverToAnother)
{
    const auto small = captured(wideRecord(), 200, 200);
    const auto large = captured(wideRecord(), 800, 800);
    const auto otherImage = captured(record(other, "other"), 300, 300);
    // No image was stored at 640 by 480, so the lookup has to fall back to another size of this
    // window.
    const auto unseen = WindowThumbnailProvider::cacheKey(wideRecord(), 640, 480);
    EXPECT_EQ(provider->lastKnownThumbnail(unseen, wideRecord()), large) << "the one stored last";
    // An exact size wins over the fallback: the small image comes back although the large one was
    // stored later.
    EXPECT_EQ(provider->lastKnownThumbnail(WindowThumbnailProvider::cacheKey(wideRecord(), 200, 200), wideRecord()),
              small);
    auto stranger = record(other, "other");
    // The stranger shares process, title and requested size with the other window and differs only
    // in its number, so a fallback that matched by title would wrongly find the image stored
    // above.
    stranger.windowID = wide.number + 100;
    EXPECT_FALSE(provider->lastKnownThumbnail(WindowThumbnailProvider::cacheKey(stranger, 300, 300), stranger));
    // Shows that there was an image to confuse the stranger with; without it the empty lookup
    // above would prove nothing.
    EXPECT_NE(otherImage, nullptr);
}

// Every caller that asks while the capture of its key runs hears of it
// once; a caller left without an answer would keep waiting for good.
TEST_F(WindowThumbnailProviderTest, OneCapturePerKeyAnswersEveryCallerThatWaitsForIt)
{
    world.capture.setCaptureDelay(wide.number, platform::seconds(1));
    const auto first = request(wideRecord(), 400, 400);
    // Starts the first capture but does not pass its one-second delay, so the next request meets a
    // capture that is already running.
    world.scheduler.runUntilIdle();
    // Both sides round to 400, so this shares the first request's key and joins its capture; 300
    // by 300 is a key of its own and starts another.
    const auto second = request(wideRecord(), 400.2, 399.8);
    const auto otherSize = request(wideRecord(), 300, 300);
    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(world.capture.captureCount(wide.number), 2) << "one per size";
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(first->image, second->image);
    EXPECT_TRUE(first->image);
    EXPECT_EQ(otherSize->calls, 1);

    // Once it has ended, the next request captures again.
    request(wideRecord(), 400, 400);
    // The one-second delay still applies, so this capture only starts here; the count goes up at
    // the start. It also shows that a request captures again even though a fresh image for the key
    // is in the cache: a caller who wants that one has to ask `cachedThumbnail`.
    world.scheduler.runUntilIdle();
    EXPECT_EQ(world.capture.captureCount(wide.number), 3);
}

TEST_F(WindowThumbnailProviderTest, CapturesShareTheWindowListWhileItIsAskedForAndForSixTenthsOfASecondAfter)
{
    world.capture.setContentDelay(platform::seconds(0.2));
    const auto a = request(wideRecord(), 100, 100);
    const auto b = request(record(other, "other"), 100, 100);
    world.scheduler.advance(platform::seconds(0.2));
    EXPECT_EQ(world.capture.contentQueryCount(), 1) << "both waited for the one query";
    EXPECT_TRUE(a->image && b->image);

    world.capture.setContentDelay(platform::Duration::zero());
    // The list's age runs from its arrival, not from the question. It was asked for at 0 s and
    // came at 0.2 s, so at 0.8 s it is exactly 0.6 s old and still counts.
    world.scheduler.advance(platform::seconds(0.6));
    captured(wideRecord(), 120, 120);
    captured(wideRecord(), 140, 140);
    EXPECT_EQ(world.capture.contentQueryCount(), 1) << "at 0.6 s the list still counts";
    // Using the list does not renew it: the two captures just made leave its age alone, and at
    // 0.61 s it is asked for again.
    world.scheduler.advance(platform::seconds(0.01));
    captured(wideRecord(), 160, 160);
    EXPECT_EQ(world.capture.contentQueryCount(), 2);
}

TEST_F(WindowThumbnailProviderTest, AFailedListAnswersNothingAndAnOlderListIsReusedOnlyWhileItIsYoung)
{
    captured(wideRecord(), 100, 100);
    // Takes the first list past its 0.6 s, so the next request has to ask again and meets the
    // failure.
    world.scheduler.advance(platform::seconds(1));
    world.capture.setContentFails(true);
    const auto failed = request(wideRecord(), 200, 200);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(failed->calls, 1);
    EXPECT_FALSE(failed->image);
    EXPECT_EQ(world.capture.contentQueryCount(), 2) << "the older list was too old to reuse";
    // Still the one from the start: without a list no capture is tried.
    EXPECT_EQ(world.capture.captureCount(), 1);
    EXPECT_FALSE(provider->cachedThumbnail(WindowThumbnailProvider::cacheKey(wideRecord(), 200, 200)));
}

TEST_F(WindowThumbnailProviderTest, AFailedCaptureLeavesTheCachesAsTheyWere)
{
    const auto image = captured(wideRecord(), 400, 400);
    world.capture.setCaptureFails(wide.number, true);
    // Outlives the window list but not the ten seconds of the cached image, so the old image can
    // still be checked as fresh below.
    world.scheduler.advance(platform::seconds(1));
    const auto answer = request(wideRecord(), 400, 400);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->image);
    // The caller is told of the failure by an empty image, but that empty image must not replace
    // the good one.
    EXPECT_EQ(provider->cachedThumbnail(WindowThumbnailProvider::cacheKey(wideRecord(), 400, 400)), image);
}

TEST_F(WindowThumbnailProviderTest, AWindowUnknownByNumberIsFoundByItsProcessAndExactTitle)
{
    auto renumbered = wideRecord();
    // A number no window here has, so only the process and the title can lead to the window.
    renumbered.windowID = 0xF0000001u;
    const auto image = captured(renumbered, 400, 400);
    ASSERT_TRUE(image);
    // The picture is drawn for the real window's number, not for the one in the record.
    EXPECT_EQ(*image, SimWindowCapture::imageOf(wide.number, 400, 250));

    // Differs from the real title only in the case of one letter.
    renumbered.title = "Wide";
    EXPECT_FALSE(captured(renumbered, 400, 400)) << "titles must match exactly";
}

TEST_F(WindowThumbnailProviderTest, AWindowWithNoAreaIsNeverCaptured)
{
    const auto flat = world.desktop.openWindow(editor, {.title = "flat", .frame = {{0, 0}, {800, 0}}});
    const auto answer = request(record(flat, "flat"), 400, 400);
    world.scheduler.runUntilIdle();
    // Refusing the capture still answers the request, with an empty image, so the caller does not
    // wait for good.
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->image);
    EXPECT_EQ(world.capture.captureCount(flat.number), 0);
}

TEST_F(WindowThumbnailProviderTest, BothCachesForgetTheirOldestImagesBeyondTheirLimits)
{
    // Widths 100, 101, ...: every key its own size of one window.
    const auto keyOf = [this](int index) { return WindowThumbnailProvider::cacheKey(wideRecord(), 100 + index, 1000); };
    // 49 images are one more than the last-known cache keeps (48) and fewer than the fresh cache
    // keeps (64). No virtual time passes, so an image can leave only because of the limits, not
    // because of its age.
    for (int index = 0; index < 49; ++index)
        captured(wideRecord(), 100 + index, 1000);
    EXPECT_TRUE(provider->cachedThumbnail(keyOf(0))) << "49 fresh images fit in 64";
    const auto newest = provider->cachedThumbnail(keyOf(48));
    // The exact entry is gone, so the lookup falls back to the image of this window stored last,
    // the one at index 48.
    EXPECT_EQ(provider->lastKnownThumbnail(keyOf(0), wideRecord()), newest) << "the oldest of 49 last-known is gone";
    EXPECT_NE(provider->lastKnownThumbnail(keyOf(1), wideRecord()), newest);

    // Sixteen more make 65, one beyond the fresh cache's 64, so index 0 has to go and index 1 has
    // to stay.
    for (int index = 49; index < 65; ++index)
        captured(wideRecord(), 100 + index, 1000);
    EXPECT_FALSE(provider->cachedThumbnail(keyOf(0)));
    EXPECT_TRUE(provider->cachedThumbnail(keyOf(1)));
}

// A capture or a window list that never answers (a dropped callback of the
// desktop) would otherwise hold its key, and every caller that asks for it
// later, for good.
TEST_F(WindowThumbnailProviderTest, ACaptureThatNeverAnswersGivesUpItsKeyAfterFiveSeconds)
{
    const auto silence = std::chrono::hours(1);
    world.capture.setCaptureDelay(wide.number, silence);
    const auto first = request(wideRecord(), 400, 400);
    world.scheduler.advance(platform::seconds(4.9));
    // Joins at 4.9 s and is answered at 5 s with the first caller: the deadline belongs to the
    // capture and does not start anew for whoever joins.
    const auto joined = request(wideRecord(), 400, 400);
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(joined->calls, 1);
    EXPECT_FALSE(first->image);
    EXPECT_TRUE(first->onMainQueue && joined->onMainQueue);

    world.capture.setCaptureDelay(wide.number, platform::Duration::zero());
    const auto again = request(wideRecord(), 400, 400);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(world.capture.captureCount(wide.number), 2) << "the key was free again";
    ASSERT_EQ(again->calls, 1);
    EXPECT_TRUE(again->image);

    // The first capture's late answer changes nothing for anybody.
    world.scheduler.advance(silence);
    // An hour has passed by now, so the first capture has delivered its picture; its callers were
    // already answered with nothing and must not hear a second time.
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(again->calls, 1);
    // Looks at the last-known cache because the newer image is far older than ten seconds by now
    // and no longer counts as fresh.
    EXPECT_EQ(provider->lastKnownThumbnail(WindowThumbnailProvider::cacheKey(wideRecord(), 400, 400), wideRecord()),
              again->image)
        << "the late picture is not stored over the newer one";
}

TEST_F(WindowThumbnailProviderTest, AWindowListThatNeverAnswersIsAskedForAgainAfterFiveSeconds)
{
    world.capture.setContentDelay(std::chrono::hours(1));
    const auto first = request(wideRecord(), 400, 400);
    // The same five seconds also cover the wait for the window list, before any capture has
    // started.
    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(first->calls, 1);
    EXPECT_FALSE(first->image);

    world.capture.setContentDelay(platform::Duration::zero());
    const auto again = request(wideRecord(), 400, 400);
    world.scheduler.runUntilIdle();
    // The second request asks anew instead of joining the query that is still silent.
    EXPECT_EQ(world.capture.contentQueryCount(), 2);
    ASSERT_EQ(again->calls, 1);
    EXPECT_TRUE(again->image);
}

TEST(WindowThumbnailProviderLifetime, ACaptureThatEndsAfterTheProviderIsGoneCallsNothing)
{
    testing::WindowAgentWorld world;
    const auto pid = world.desktop.launch({.bundleIdentifier = "org.example.Editor"});
    const auto window = world.desktop.openWindow(pid, {.title = "doc"});
    auto provider = WindowThumbnailProvider::create(world.capture, world.scheduler);
    bool called = false;
    VantrelWindowRecord record;
    record.windowID = window.number;
    record.processID = pid;
    record.title = "doc";
    // The completion writes to a local of this test by reference, which is the usual danger of a
    // call that comes after its owner has gone.
    provider->requestThumbnail(record, 100, 100, [&](SharedImage) { called = true; });
    // Dropped while the request is still pending. This is the one case where the caller hears
    // nothing at all, whereas a failed or timed-out capture answers with an empty image.
    provider.reset();
    world.scheduler.runUntilIdle();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace tervalin::window_agent
