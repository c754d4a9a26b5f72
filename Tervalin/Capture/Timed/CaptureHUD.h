// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Recording/CaptureOptions.h"

#include "Platform/Foundation/Observation/Published.h"
#include "VantrelCore/Geometry/Rect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tervalin::app {

// The strip shown while a recording or a timed capture runs: what runs, how
// far it got, and Stop. A recording shows a red dot, "Recording" and the
// time recorded; a timed capture the timer symbol, "Timed capture" and
// "n of total". The mode and the total are fixed for the life of the strip;
// the controller sets the two live values on the main queue, and the view
// redraws at each set.
class CaptureHUD {
public:
    CaptureHUD(CaptureMode mode, std::int64_t total, std::function<void()> onStop)
        : mode_(mode), total_(total), onStop_(std::move(onStop))
    {
    }

    // Seconds since the recording started.
    platform::Published<double> elapsed{0};
    // Stills taken so far in the timed capture.
    platform::Published<std::int64_t> captured{0};

    CaptureMode mode() const { return mode_; }
    std::int64_t total() const { return total_; }
    // "Recording" or "Timed capture".
    std::string title() const;
    // The symbol beside the title: "record.circle" (drawn as a red dot) or
    // "timer".
    std::string symbol() const;
    // The line under the title for the current live values.
    std::string detail() const;
    // The Stop button.
    void stop() const;

    // "%02d:%02d" of the whole seconds: minutes are not capped at 60 (3725 s
    // is 62:05, 6000 s is 100:00); below zero or not a number counts as 0.
    static std::string elapsedText(double seconds);
    // "3 of 20".
    static std::string progressText(std::int64_t captured, std::int64_t total);

private:
    CaptureMode mode_;
    std::int64_t total_;
    std::function<void()> onStop_;
};

// Where the strip goes, in desktop points from the top left: `margin` inside
// the top-right corner of the primary monitor's visible frame. X11 cannot
// leave a window out of a recording of the root window, so when a region
// is recorded (`keepClearOf`, same space) and that place overlaps it, the
// strip moves to the first other corner of the visible frame (top left,
// bottom right, bottom left) that stays out of it; when no corner does, the
// monitor has no room and it stays at the top right.
struct CaptureHUDPlacement {
    static constexpr double margin = 18;
};
vantrel::core::Point captureHUDOrigin(const vantrel::core::Rect& visibleFrame, vantrel::core::Size size,
                                      const std::optional<vantrel::core::Rect>& keepClearOf);

// The strip on screen, as the controller drives it. Never focused; the
// first press on Stop counts. Main queue only.
class CaptureHUDPanel {
public:
    virtual ~CaptureHUDPanel() = default;

    // Shows the strip for `hud` (kept alive while shown) at its place on the
    // primary monitor, out of `keepClearOf` where there is room.
    virtual void show(std::shared_ptr<CaptureHUD> hud, const std::optional<vantrel::core::Rect>& keepClearOf) = 0;
    // Takes the strip away for good.
    virtual void orderOut() = 0;
    // Before a still or a full-screen capture reads the screen: the strip is
    // hidden on the display server when this returns; whether it was shown.
    virtual bool hideForCapture() = 0;
    // Runs `done` once the strip hideForCapture() took away has left the
    // screen: a window manager that framed it may show it in its frame a
    // while longer.
    virtual void whenOffScreen(std::function<void()> done) = 0;
    // Back on screen after hideForCapture(), if it was shown and not ordered
    // out meanwhile.
    virtual void restoreAfterCapture() = 0;
    virtual bool isShown() const = 0;
};

} // namespace tervalin::app
