// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Capture/x11/X11DisplayStills.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

// Takes stills of a real X server's screen and checks their pixels, with and without shared memory
// and with the pointer drawn in. A client window of this colour is the known content: SetUp()
// starts it and waits until it is active, then stillOnceDrawn() polls until it is painted. The
// value is the client's #22aa44 with full alpha, as the stills return it.
constexpr std::uint32_t green = 0xFF22AA44;

// Stills of Xvfb's root with a window of one colour on it.
class X11DisplayStillsTest : public ::testing::Test {
protected:
    // A skip returns before the session exists, and the test body then does not run.
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        // Asks for x 200 to 600 and y 150 to 450 on the screen; the areas in the tests are chosen
        // to fit these numbers.
        session_->startWindowClient({"--class", "Green", "--window-title", "Green", "--color", "#22aa44", "--size",
                                     "400x300", "--position", "200,150"},
                                    "green");
        ASSERT_TRUE(session_->waitForActiveClass("Green")) << session_->logs();
        stills_ = std::make_unique<X11DisplayStills>(X11Connection::open(session_->display()));
    }

    // Polls until the window is drawn where it should be.
    CapturedImage stillOnceDrawn(const PixelArea& area, bool showsCursor)
    {
        CapturedImage image;
        EXPECT_TRUE(eventually([&] {
            auto still = stills_->capture(area, showsCursor);
            // capture() gives an image or an error text. An error leaves the last image in place
            // and the polling goes on.
            if (auto* taken = std::get_if<CapturedImage>(&still))
                image = std::move(*taken);
            // The width is compared first because an empty image has no middle pixel to read.
            return image.width == area.width && image.pixel(area.width / 2, area.height / 2) == green;
        })) << session_->logs();
        return image;
    }

    // Declared before the stills, so it is destroyed after them and outlives the connection they
    // hold.
    std::optional<X11Session> session_;
    std::unique_ptr<X11DisplayStills> stills_;
};

TEST_F(X11DisplayStillsTest, ReadsTheScreenThroughSharedMemoryAndInBands)
{
    const PixelArea inside{300, 250, 200, 100};
    const CapturedImage shared = stillOnceDrawn(inside, false);
    EXPECT_TRUE(stills_->usedSharedMemory());
    EXPECT_EQ(shared.pixel(0, 0), green);
    // The far corner is screen point (499, 349), still inside the window.
    EXPECT_EQ(shared.pixel(199, 99), green);

    stills_->disableSharedMemory();
    const PixelArea whole{0, 0, 1280, 800};
    auto still = stills_->capture(whole, false);
    // The message is evaluated when the check fails, and then the variant does hold the text.
    ASSERT_TRUE(std::holds_alternative<CapturedImage>(still)) << std::get<std::string>(still);
    const auto& banded = std::get<CapturedImage>(still);
    EXPECT_FALSE(stills_->usedSharedMemory());
    EXPECT_EQ(banded.width, 1280);
    EXPECT_EQ(banded.height, 800);
    EXPECT_EQ(banded.pixel(400, 300), green);
    // The whole screen starts at (0, 0), so its pixel (300, 250) is the first one of the area read
    // through shared memory.
    EXPECT_EQ(banded.pixel(300, 250), shared.pixel(0, 0));

    // 1200 + 100 passes the width of 1280 and 700 + 200 the height of 800. Such an area gives an
    // error, not a smaller image.
    EXPECT_TRUE(std::holds_alternative<std::string>(stills_->capture({1200, 700, 100, 200}, false)))
        << "an area past the screen's edge";
}

TEST_F(X11DisplayStillsTest, DrawsThePointerInWhenAsked)
{
    session_->input().movePointer(400, 300);
    session_->input().sync();
    const PixelArea area{350, 250, 100, 100};
    // Waits for the painting on a part away from the pointer, so that the plain still below finds
    // the window already drawn.
    stillOnceDrawn({250, 200, 50, 50}, false);
    // The area lies wholly inside the green window, so a pixel of another colour counts as the
    // pointer's.
    const auto changedPixels = [](const CapturedImage& image) {
        int changed = 0;
        for (const std::uint32_t pixel : image.pixels)
            changed += pixel != green ? 1 : 0;
        return changed;
    };
    auto plain = stills_->capture(area, false);
    ASSERT_TRUE(std::holds_alternative<CapturedImage>(plain));
    EXPECT_EQ(changedPixels(std::get<CapturedImage>(plain)), 0) << "no pointer without asking";
    auto withPointer = stills_->capture(area, true);
    ASSERT_TRUE(std::holds_alternative<CapturedImage>(withPointer));
    EXPECT_GT(changedPixels(std::get<CapturedImage>(withPointer)), 20) << "the pointer's image near its hotspot";
}

} // namespace
} // namespace platform
