// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/sim/SimWindowCapture.h"

#include "Platform/Desktop/sim/SimDesktop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace platform {

namespace {

// Digits on a grid of 3 by 5 cells, one row per entry, the top row first,
// the most significant bit the left cell.
constexpr std::array<std::array<std::uint8_t, 5>, 10> digitRows{{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
}};

// A colour of its own for every window number, spread around the hue
// circle, neither too pale nor too dark for white digits.
std::uint32_t colourOf(std::uint32_t windowID)
{
    // Stepping by 137 degrees sets neighbouring numbers far apart: window 1 gets 137, window 2
    // gets 274. As 137 and 360 share no factor, hues repeat only after 360 consecutive small
    // numbers. Dividing by 60 leaves the sector of the circle in the whole part.
    const double hue = static_cast<double>((windowID * 137u) % 360u) / 60.0;
    constexpr double value = 0.72;
    constexpr double saturation = 0.6;
    const double chroma = value * saturation;
    // The weaker of the two components that make up the hue; it rises and falls linearly across
    // each pair of sectors. For window 1, hue 2.283 gives 0.432 * 0.283 = 0.122.
    const double second = chroma * (1 - std::abs(std::fmod(hue, 2.0) - 1));
    double red = 0, green = 0, blue = 0;
    switch (static_cast<int>(hue)) {
    case 0: red = chroma, green = second; break;
    case 1: red = second, green = chroma; break;
    case 2: green = chroma, blue = second; break;
    case 3: green = second, blue = chroma; break;
    case 4: red = second, blue = chroma; break;
    default: red = chroma, blue = second; break;
    }
    // Added to all three channels to bring the strongest up to `value`. Window 1 ends as red 73,
    // green 184, blue 105. Alpha is full, so the colour needs no premultiplying.
    const double base = value - chroma;
    const auto channel = [base](double part) { return static_cast<std::uint32_t>(std::lround((part + base) * 255)); };
    return 0xFF000000u | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

} // namespace

SimWindowCapture::SimWindowCapture(const SimDesktop& desktop, Scheduler& scheduler)
    : desktop_(desktop), queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.sim.capture"))
{
}

void SimWindowCapture::shareableContent(ContentCompletion completion)
{
    // The delay is fixed when the request is made, while the failure flag and the window list are
    // read when the job runs. A script can therefore still change the outcome of a pending
    // request, but not its timing.
    Duration delay{};
    {
        std::lock_guard lock(mutex_);
        ++contentQueries_;
        delay = contentDelay_;
    }
    // The job reaches the members through a plain `this`, so it must not run after this object is
    // gone.
    queue_->asyncAfter(delay, [this, completion = std::move(completion)] {
        bool fails = false;
        {
            std::lock_guard lock(mutex_);
            fails = contentFails_;
        }
        // The lock is already released here, so a completion may call back into this object
        // without deadlocking.
        if (fails)
            return completion(std::nullopt);
        ShareableContent content;
        for (const auto& window : desktop_.windows()) {
            content.windows.push_back({
                .windowID = window.number,
                .processID = window.processIdentifier,
                .title = window.title.empty() ? std::nullopt : std::optional<std::string>(window.title),
                .x = window.frame.origin.x,
                .y = window.frame.origin.y,
                .width = window.frame.size.width,
                .height = window.frame.size.height,
                .isOnScreen = window.onScreen,
            });
        }
        completion(std::move(content));
    });
}

void SimWindowCapture::captureImage(const ShareableWindow& window, int width, int height, ImageCompletion completion)
{
    Duration delay{};
    {
        std::lock_guard lock(mutex_);
        // Counted at the request, so captures that later fail or are still waiting are included.
        ++captures_[window.windowID];
        if (const auto found = captureDelays_.find(window.windowID); found != captureDelays_.end())
            delay = found->second;
    }
    // Just the window's number is kept from the caller's record; whether it exists and is on
    // screen is looked up when the job runs, so a window closed during the delay is reported as
    // gone.
    queue_->asyncAfter(delay, [this, windowID = window.windowID, width, height, completion = std::move(completion)] {
        bool fails = false;
        {
            std::lock_guard lock(mutex_);
            fails = failingWindows_.count(windowID) != 0;
        }
        if (fails)
            return completion({nullptr, "the window could not be captured"});
        const auto state = desktop_.window(windowID);
        if (!state)
            return completion({nullptr, "the window is gone"});
        if (!state->onScreen)
            return completion({nullptr, "the window is not drawn while it is off screen"});
        if (width < 1 || height < 1)
            return completion({nullptr, "no image of that size"});
        completion({std::make_shared<const CapturedImage>(imageOf(windowID, width, height)), {}});
    });
}

void SimWindowCapture::setContentDelay(Duration delay)
{
    std::lock_guard lock(mutex_);
    contentDelay_ = delay;
}

void SimWindowCapture::setContentFails(bool fails)
{
    std::lock_guard lock(mutex_);
    contentFails_ = fails;
}

void SimWindowCapture::setCaptureDelay(std::uint32_t windowID, Duration delay)
{
    // Stays in force for later captures of this window until replaced; those already queued keep
    // their old delay.
    std::lock_guard lock(mutex_);
    captureDelays_[windowID] = delay;
}

void SimWindowCapture::setCaptureFails(std::uint32_t windowID, bool fails)
{
    std::lock_guard lock(mutex_);
    if (fails)
        failingWindows_.insert(windowID);
    else
        failingWindows_.erase(windowID);
}

int SimWindowCapture::contentQueryCount() const
{
    std::lock_guard lock(mutex_);
    return contentQueries_;
}

int SimWindowCapture::captureCount() const
{
    std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [windowID, count] : captures_)
        total += count;
    return total;
}

int SimWindowCapture::captureCount(std::uint32_t windowID) const
{
    std::lock_guard lock(mutex_);
    // Looked up with find because indexing would insert an entry, which a const method cannot do;
    // a window never asked for counts 0.
    const auto found = captures_.find(windowID);
    return found == captures_.end() ? 0 : found->second;
}

// Fills the picture with the window's colour and centres its number in white, so a test can tell
// from the pixels which window it got. Both sizes must be at least 1, which captureImage checks
// first.
CapturedImage SimWindowCapture::imageOf(std::uint32_t windowID, int width, int height)
{
    CapturedImage image{width, height,
                        std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colourOf(windowID))};
    const std::string digits = std::to_string(windowID);
    // Cells of whole pixels: the number spans at most 60 % of the width and
    // 40 % of the height, and at least one pixel per cell.
    const int columns = static_cast<int>(digits.size()) * 4 - 1;
    // A digit takes three cells plus a gap, without a gap after the last. Number 42 is 7 cells
    // wide, so at 200 × 100 the limits are 120 / 7 = 17 and 40 / 5 = 8: cells of 8 pixels,
    // starting at (72, 30).
    const int cell = std::max(1, std::min(width * 6 / 10 / columns, height * 4 / 10 / 5));
    const int left = (width - columns * cell) / 2;
    const int top = (height - 5 * cell) / 2;
    for (std::size_t index = 0; index < digits.size(); ++index) {
        const auto& rows = digitRows[static_cast<std::size_t>(digits[index] - '0')];
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                // 4 >> column tests bits 4, 2 and 1 from left to right, so a row of 5 paints the
                // outer two cells.
                if ((rows[static_cast<std::size_t>(row)] & (4 >> column)) == 0)
                    continue;
                const int x0 = left + (static_cast<int>(index) * 4 + column) * cell;
                const int y0 = top + row * cell;
                // The one-pixel minimum can make the number larger than the image: 12345 needs 19
                // columns, so in a 10 × 10 image `left` is -4. Clipping to the image keeps those
                // writes inside the pixel array.
                for (int y = std::max(y0, 0); y < std::min(y0 + cell, height); ++y) {
                    for (int x = std::max(x0, 0); x < std::min(x0 + cell, width); ++x)
                        image.pixels[static_cast<std::size_t>(y) * width + x] = 0xFFFFFFFFu;
                }
            }
        }
    }
    return image;
}

} // namespace platform
