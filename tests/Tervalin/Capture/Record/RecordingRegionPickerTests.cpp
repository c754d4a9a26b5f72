// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Record/RecordingRegionPicker.h"
#include "Tervalin/Capture/Recording/RecordingGeometry.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using vantrel::core::Point;
using vantrel::core::Rect;

// Two screens side by side. The pointer's x of 1500 lies past the first one's right edge at 1280,
// so the second screen is the one to pick on.
struct Screens final : SnipScreens {
    std::vector<Rect> frames() const override { return {{0, 0, 1280, 800}, {1280, 0, 1920, 1080}}; }
    Point pointer() const override { return pointerAt; }
    ScreenInsets taskbarInsets(const Rect&) const override { return {}; }
    platform::DesktopSpace space() const override { return {1080}; }
    Point pointerAt{1500, 400};
};

// Counts itself in a counter owned by Overlays, so the count falls back to zero only when the
// picker lets go of the overlay.
struct Overlay final : SnipOverlay {
    explicit Overlay(int& count) : live(count) { ++live; }
    ~Overlay() override { --live; }
    vantrel::core::Size actionBarSize() const override { return {}; }
    void showActionBar(Point, SnipActions) override {}
    int& live;
};

// Draws nothing: it keeps the callbacks so that a test can call them as the user's drag or Escape
// would. The caller owns the overlay it gets back.
struct Overlays final : LiveRegionOverlays {
    std::unique_ptr<SnipOverlay> showLiveSelection(const Rect& screen, RegionSelected selected,
                                                   SnipOverlays::Callbacks callbacks) override
    {
        shownOn = screen;
        select = std::move(selected);
        cancel = callbacks.cancelled;
        return std::make_unique<Overlay>(live);
    }
    Rect shownOn;
    RegionSelected select;
    std::function<void()> cancel;
    int live = 0;
};

TEST(RecordingRegionPickerTest, ARegionDraggedOnTheScreenUnderThePointerIsRecordedThere)
{
    Screens screens;
    Overlays overlays;
    auto picker = std::make_shared<RecordingRegionPicker>(overlays, screens);
    std::optional<RegionSelection> picked;
    picker->pick([&](std::optional<RegionSelection> region) { picked = region; });
    EXPECT_EQ(overlays.shownOn, Rect(1280, 0, 1920, 1080));
    // The selection is relative to its screen, so its x of 100 becomes 1280 + 100 = 1380 on the
    // desktop. The overlay must be gone by the time this call returns.
    overlays.select(Rect(100, 50, 640, 480));
    EXPECT_EQ(overlays.live, 0);
    ASSERT_TRUE(picked);
    CaptureRequest request;
    request.region = picked;
    const auto settings = recordingSettings(request, picked->screen, screens.space().height);
    EXPECT_EQ(std::tuple(settings.x, settings.y, settings.width, settings.height), std::tuple(1380, 50, 640, 480));
    EXPECT_EQ(pixelSizeLabel(*picked), "640 \u00D7 480");

    // Escape ends it without a region.
    auto again = std::make_shared<RecordingRegionPicker>(overlays, screens);
    // The answer to Escape is an empty region, so a flag is needed to tell it from no answer at
    // all.
    bool answered = false;
    again->pick([&](std::optional<RegionSelection> region) {
        answered = true;
        EXPECT_EQ(region, std::nullopt);
    });
    // The second pick replaced the stored callbacks, so this cancels that one and not the picker
    // that has already answered.
    overlays.cancel();
    EXPECT_TRUE(answered);
    EXPECT_EQ(overlays.live, 0);
}

} // namespace
} // namespace tervalin::app
