// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Record/CaptureConfig.h"

#include "Platform/Foundation/Observation/Published.h"
#include "VantrelCore/Geometry/Rect.h"

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>

namespace tervalin::app {

using RegionCompletion = std::function<void(std::optional<RegionSelection>)>;

// What the "Capture & Record" window calls. Closing it with its own close
// button counts as Cancel.
struct CaptureConfigCallbacks {
    std::function<void(CaptureRequest)> start;
    std::function<void(RegionCompletion)> pickRegion;
    std::function<void()> cancel;
    // The audio choice changed: it is stored for the next opening.
    std::function<void(RecorderAudioMode)> audioModeChanged;
};

// The open "Capture & Record" window; it closes when released.
class CaptureConfigWindow {
public:
    virtual ~CaptureConfigWindow() = default;
    // Brings it in front of the other windows, switched to `mode`; the other
    // choices keep their values.
    virtual void bringToFront(CaptureMode mode) = 0;
    // Off the screen while the user picks a region, and back, focused.
    virtual void hide() = 0;
    virtual void show() = 0;
};

class CaptureConfigWindows {
public:
    virtual ~CaptureConfigWindows() = default;
    // Shows a new window, centred and focused, with `config` as its state.
    virtual std::unique_ptr<CaptureConfigWindow> open(CaptureConfig config, CaptureConfigCallbacks callbacks) = 0;
};

// Lets the user drag a region on the screen under the pointer; Escape
// cancels. Used once.
class RecordingRegionPicking {
public:
    virtual ~RecordingRegionPicking() = default;
    virtual void pick(RegionCompletion done) = 0;
};

// The strip that shows a run's progress and its Stop; it goes when
// released.
class CaptureHudPanel {
public:
    virtual ~CaptureHudPanel() = default;
};

struct CaptureHudSetup {
    CaptureMode mode = CaptureMode::video;
    // Stills the timed capture takes; 0 for a recording.
    std::int64_t total = 0;
    // The recorded part of the screen in desktop points from the top left,
    // which the strip keeps out of when there is room; none for the whole
    // screen and for timed captures, whose stills are taken without it.
    std::optional<vantrel::core::Rect> keepClearOf;
    // The live values the strip shows; either may be missing.
    platform::Published<double>* elapsed = nullptr;
    platform::Published<std::int64_t>* captured = nullptr;
    std::function<void()> stop;
};

class CaptureHudPanels {
public:
    virtual ~CaptureHudPanels() = default;
    virtual std::unique_ptr<CaptureHudPanel> show(CaptureHudSetup setup) = 0;
};

} // namespace tervalin::app
