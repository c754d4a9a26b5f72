// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"
#include "tests/Support/TestMain/RegisteredWaits.h"

#include "Platform/Capture/x11/X11WindowCapture.h"
#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace platform {
namespace {

using tervalin::testing::X11Session;

// Captures real client windows on an X server through the X11 desktop and compares list entries,
// sizes and middle pixels with what is known of the clients. The capture answers through
// callbacks, so content() and capture() turn each answer into a future and wait for it with a
// limit; shareable() and paintedIn() build on those two. Painting, minimising and closing take
// their time, so the tests poll for the state they need before they check. The colours are those
// given to the clients, with full alpha.
constexpr std::uint32_t green = 0xFF22AA44;
constexpr std::uint32_t blue = 0xFF3355CC;

// Window pictures on Xvfb with openbox, which composites nothing itself.
class X11WindowCaptureTest : public ::testing::Test {
protected:
    // On a skip both members stay empty and the test body does not run.
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        desktop_ = std::make_unique<X11Desktop>(session_->display(),
                                                std::make_shared<X11ProcessTrust>(session_->display()));
    }

    // Runs after a skip too, when there is nothing to reset. The desktop goes before the session
    // whose display it uses.
    void TearDown() override { desktop_.reset(); }

    // Returns once the window is known and active. A function with a result cannot use ASSERT, so
    // after a failure the caller still gets a pair, with XCB_WINDOW_NONE for a window that never
    // came. The session keeps the process; the caller just borrows the pointer.
    std::pair<tervalin::testing::SessionProcess*, xcb_window_t> startClient(const std::string& className,
                                                                            const std::string& colour,
                                                                            const std::string& position)
    {
        auto& process = session_->startWindowClient({"--class", className, "--window-title", className, "--color",
                                                     colour, "--size", "400x300", "--position", position},
                                                    className);
        const auto window = session_->waitForClient(className);
        EXPECT_TRUE(window && session_->waitForActiveClass(className)) << session_->logs();
        return {&process, window.value_or(XCB_WINDOW_NONE)};
    }

    std::optional<ShareableContent> content()
    {
        // The promise outlives a wait that gives up.
        const auto answer = std::make_shared<std::promise<std::optional<ShareableContent>>>();
        auto answered = answer->get_future();
        desktop_->capture().shareableContent(
            [answer](std::optional<ShareableContent> found) { answer->set_value(found); });
        // A wait that runs out looks the same to the caller as a query that failed.
        if (!tervalin::testing::waitForFuture(answered, X11Session::startLimit, "the shareable content"))
            return std::nullopt;
        return answered.get();
    }

    // Blocks as content() does, and turns a wait that runs out into a result without an image but
    // with an error text, so callers have one kind of failure to check.
    CaptureResult capture(const ShareableWindow& window, int width, int height)
    {
        const auto answer = std::make_shared<std::promise<CaptureResult>>();
        auto answered = answer->get_future();
        desktop_->capture().captureImage(window, width, height,
                                         [answer](CaptureResult result) { answer->set_value(std::move(result)); });
        if (!tervalin::testing::waitForFuture(answered, X11Session::startLimit, "the window's capture"))
            return CaptureResult{{}, "no answer"};
        return answered.get();
    }

    std::optional<ShareableWindow> shareable(xcb_window_t id)
    {
        // A failed query counts as an empty list. value_or() returns the content by value, and the
        // loop keeps that value alive through its member.
        for (const auto& window : content().value_or(ShareableContent{}).windows) {
            if (window.windowID == id)
                return window;
        }
        return std::nullopt;
    }

    // The client's colour is drawn once it is: Qt paints after mapping.
    bool paintedIn(const ShareableWindow& window, std::uint32_t colour)
    {
        // Each try takes a new capture. The middle is worked out from the image's own size, since
        // the picture keeps the window's aspect and may be smaller than 100x100.
        return tervalin::testing::eventually([&] {
            const auto result = capture(window, 100, 100);
            return result.image && result.image->pixel(result.image->width / 2, result.image->height / 2) == colour;
        });
    }

    std::optional<X11Session> session_;
    std::unique_ptr<X11Desktop> desktop_;
};

TEST_F(X11WindowCaptureTest, TheContentListsEveryWindowWithItsFrameAndOwner)
{
    const auto [process, window] = startClient("Painter", "#22aa44", "40,50");
    const auto found = shareable(window);
    ASSERT_TRUE(found.has_value());
    // The expected frame comes from the session's own look at the X server, not from the desktop
    // under test.
    const auto frame = session_->state().frameGeometry(window);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(found->processID, process->pid());
    EXPECT_EQ(found->title, "Painter");
    EXPECT_EQ((std::array{found->x, found->y, found->width, found->height}),
              (std::array<double, 4>{static_cast<double>(frame->x), static_cast<double>(frame->y),
                                     static_cast<double>(frame->width), static_cast<double>(frame->height)}));
    EXPECT_TRUE(found->isOnScreen);
}

TEST_F(X11WindowCaptureTest, AWindowIsCapturedWithItsOwnColoursAtTheSizeAskedForAlsoWhenCovered)
{
    const auto [back, backWindow] = startClient("Back", "#22aa44", "40,50");
    // Front starts 40 pixels to the right of and below Back, and both are 400x300. It hides about
    // 360x260 of Back, the middle included, so a green middle cannot have been read off the
    // screen.
    const auto [front, frontWindow] = startClient("Front", "#3355cc", "80,90");
    const auto covered = shareable(backWindow);
    ASSERT_TRUE(covered.has_value());
    ASSERT_TRUE(paintedIn(*covered, green)) << "the front window covers most of it";

    const auto result = capture(*covered, 200, 200);
    ASSERT_TRUE(result.image) << result.error;
    // Its frame's aspect, within the box.
    EXPECT_EQ(result.image->width, 200);
    // A frame of 400x300 would give 200 * 300 / 400 = 150. Decorations can change the frame, so
    // the height is worked out from the listed one, with a pixel left for rounding.
    EXPECT_NEAR(result.image->height, 200 * covered->height / covered->width, 1);
    const auto top = shareable(frontWindow);
    ASSERT_TRUE(top && paintedIn(*top, blue));
}

TEST_F(X11WindowCaptureTest, AMinimisedOrVanishedWindowHasNoPictureAndSaysWhy)
{
    const auto [process, window] = startClient("Painter", "#22aa44", "40,50");
    const auto found = shareable(window);
    ASSERT_TRUE(found && paintedIn(*found, green));

    auto& accessibility = desktop_->accessibility();
    const auto windows = accessibility.attributeValue(accessibility.applicationElement(process->pid()), "AXWindows");
    ASSERT_TRUE(windows.ok());
    // The client was started with one window, so the first element is the one to minimise.
    const auto element = std::get<std::vector<AccessibilityElement>>(*windows).front();
    accessibility.setMessagingTimeout(element, seconds(2));
    accessibility.setAttributeValue(element, "AXMinimized", true);
    // The window manager marks the window hidden a moment before it
    // unmaps it, and a window still mapped is still drawn.
    EXPECT_TRUE(tervalin::testing::eventually([&, window = window] {
        // The desktop's list and the X server must both say so before the capture is tried.
        const auto listed = shareable(window);
        return listed && !listed->isOnScreen && !session_->state().isViewable(window);
    }));
    // Uses the entry found while the window was still shown, so the capture has to go by the
    // window's present state and not by what the entry says.
    const auto minimized = capture(*found, 100, 100);
    EXPECT_FALSE(minimized.image);
    EXPECT_NE(minimized.error.find("not drawn"), std::string::npos) << minimized.error;

    process->kill();
    // Waits until the window has left the client list, or the capture below could still meet it.
    ASSERT_TRUE(tervalin::testing::eventually([&] { return session_->state().clientList().empty(); }));
    const auto gone = capture(*found, 100, 100);
    EXPECT_FALSE(gone.image);
    EXPECT_FALSE(gone.error.empty());
}

} // namespace
} // namespace platform
