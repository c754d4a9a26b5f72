// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/sim/SimWindowCapture.h"

#include "Platform/Desktop/sim/SimDesktop.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace platform {
namespace {

// Runs the simulated window capture against a simulated desktop with one application and two
// windows, one of them minimised. Content lists and images come through callbacks that the virtual
// scheduler runs, so the helpers start a request, drain the scheduler and hand back what arrived;
// the delay tests advance the clock by hand instead. Members are built in order of declaration:
// the capture needs the desktop and the scheduler, and the windows need the launched editor.
class SimWindowCaptureTest : public ::testing::Test {
protected:
    VirtualScheduler scheduler;
    SimDesktop desktop{std::make_shared<SimProcessTrust>(true, true)};
    SimWindowCapture capture{desktop, scheduler};
    pid_t editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    SimDesktopWindow notes = desktop.openWindow(editor, {.title = "notes", .frame = {{10, 20}, {800, 500}}});
    SimDesktopWindow draft = desktop.openWindow(editor, {.title = "draft", .minimized = true});

    // Empty both when no answer came and when the query failed. A test that must tell these apart
    // asks the capture directly.
    std::optional<ShareableContent> content()
    {
        std::optional<ShareableContent> result;
        capture.shareableContent([&](std::optional<ShareableContent> answer) { result = std::move(answer); });
        scheduler.runUntilIdle();
        return result;
    }

    // Makes a fresh content query and drains the scheduler on every call. The query must be set to
    // succeed, since its answer is used unchecked; a window that is not listed gives a default
    // value.
    ShareableWindow windowOf(const SimDesktopWindow& window)
    {
        const auto listed = content();
        for (const auto& shareable : listed->windows) {
            if (shareable.windowID == window.number)
                return shareable;
        }
        return {};
    }

    // The result once it came, with the virtual time it took.
    std::optional<CaptureResult> captureOf(const ShareableWindow& window, int width, int height)
    {
        std::optional<CaptureResult> result;
        capture.captureImage(window, width, height, [&](CaptureResult answer) { result = std::move(answer); });
        EXPECT_FALSE(result) << "never inside the call";
        scheduler.runUntilIdle();
        return result;
    }
};

TEST_F(SimWindowCaptureTest, TheContentListsEveryOpenWindowWithItsOwnerTitleAndFrame)
{
    const auto listed = content();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->windows.size(), 2u);
    // The list's order is not assumed, so the window is picked by its number.
    const auto& front = listed->windows[0].windowID == notes.number ? listed->windows[0] : listed->windows[1];
    EXPECT_EQ(front, (ShareableWindow{.windowID = notes.number, .processID = editor, .title = "notes", .x = 10,
                                      .y = 20, .width = 800, .height = 500, .isOnScreen = true}));
    EXPECT_EQ(capture.contentQueryCount(), 1);
}

TEST_F(SimWindowCaptureTest, AWindowsImageIsItsOwnColourWithItsNumberAtTheSizeAskedFor)
{
    // 400x250 has the same aspect of 1.6 as the 800x500 window, so the image fills the whole size
    // asked for.
    const auto result = captureOf(windowOf(notes), 400, 250);
    ASSERT_TRUE(result && result->image) << (result ? result->error : "no answer");
    EXPECT_EQ(*result->image, SimWindowCapture::imageOf(notes.number, 400, 250));
    EXPECT_EQ(result->image->width, 400);
    const std::set<std::uint32_t> colours(result->image->pixels.begin(), result->image->pixels.end());
    EXPECT_EQ(colours.size(), 2u) << "a background and the white digits";
    EXPECT_TRUE(colours.count(0xFFFFFFFFu));
    // Neighbouring numbers must differ in colour, or a picture could not be traced to its window.
    EXPECT_NE(SimWindowCapture::imageOf(notes.number, 40, 25).pixel(0, 0),
              SimWindowCapture::imageOf(notes.number + 1, 40, 25).pixel(0, 0));
    EXPECT_EQ(capture.captureCount(notes.number), 1);
}

TEST_F(SimWindowCaptureTest, SlowAndFailingWindowsAnswerLateOrWithAnError)
{
    capture.setCaptureDelay(notes.number, seconds(2));
    std::optional<CaptureResult> slow;
    // windowOf() drains the scheduler while the arguments are worked out, before the delayed
    // answer is queued, so the two seconds count from this call.
    capture.captureImage(windowOf(notes), 100, 100, [&](CaptureResult answer) { slow = std::move(answer); });
    scheduler.advance(seconds(1.5));
    EXPECT_FALSE(slow);
    scheduler.advance(seconds(0.5));
    ASSERT_TRUE(slow);
    EXPECT_TRUE(slow->image);

    // The delay goes back to zero so that the failure alone is under test.
    capture.setCaptureDelay(notes.number, Duration::zero());
    capture.setCaptureFails(notes.number, true);
    const auto failed = captureOf(windowOf(notes), 100, 100);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->image);
    EXPECT_FALSE(failed->error.empty());
    // The total includes the failed capture as well as the slow one.
    EXPECT_EQ(capture.captureCount(), 2);
}

TEST_F(SimWindowCaptureTest, WindowsThatAreNotDrawnOrAreGoneCannotBeCaptured)
{
    const auto minimised = captureOf(windowOf(draft), 100, 100);
    // An answer must come even so: a window without a picture gives a result without an image, not
    // silence.
    ASSERT_TRUE(minimised);
    EXPECT_FALSE(minimised->image);

    // Taken while the window is still listed, because windowOf() looks in the current list.
    const auto shareable = windowOf(notes);
    desktop.closeWindow(notes.number);
    const auto gone = captureOf(shareable, 100, 100);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->image);
}

TEST_F(SimWindowCaptureTest, AFailingContentQueryAnswersNothingAfterItsDelay)
{
    capture.setContentFails(true);
    capture.setContentDelay(seconds(0.5));
    // An empty answer and no answer would look the same in an optional, so a flag records that the
    // callback ran.
    bool answered = false;
    capture.shareableContent([&](std::optional<ShareableContent> answer) {
        answered = true;
        EXPECT_FALSE(answer);
    });
    // Two quarter seconds make up the half-second delay, which a failing query keeps as well.
    scheduler.advance(seconds(0.25));
    EXPECT_FALSE(answered);
    scheduler.advance(seconds(0.25));
    EXPECT_TRUE(answered);
}

} // namespace
} // namespace platform
