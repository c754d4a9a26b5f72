// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Timed/DisplayTimedCaptureStills.h"

#include "Tervalin/Capture/DisplayStill.h"

namespace tervalin::app {

// Takes a still of one display while our own panels are hidden, turning the display's frame from
// points measured upwards into pixels measured from the top of the desktop.
DisplayTimedCaptureStills::DisplayTimedCaptureStills(Services services)
    : services_(std::move(services)), panels_(services_.mainQueue, services_.hideOwnPanels, services_.restoreOwnPanels,
              services_.ownPanelsOffScreen)
{
}

DisplayTimedCaptureStills::~DisplayTimedCaptureStills() = default;

void DisplayTimedCaptureStills::takeStill(const platform::DisplayScreen& screen, Completion done)
{
    panels_.hideThen(lifetime_.guard([this, screen, done = std::move(done)] {
        const double scale = screen.backingScaleFactor;
        const double desktopHeight = services_.desktopHeight ? services_.desktopHeight() : screen.frame.maxY();
        // With a desktop 1200 high, a display whose top edge is at 1080 starts 120 points down,
        // which is pixel row 240 at scale 2.
        const vantrel::core::Rect pixels(screen.frame.x * scale, (desktopHeight - screen.frame.maxY()) * scale,
                                         screen.frame.width * scale, screen.frame.height * scale);
        platform::SharedImage still = takeDisplayStill(services_.stills, pixelAreaOf(pixels));
        // Restored before `done` and whatever the still came to, so a failed one brings the panels
        // back too.
        panels_.restore();
        done(std::move(still));
    }));
}

} // namespace tervalin::app
