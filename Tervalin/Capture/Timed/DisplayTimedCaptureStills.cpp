#include "Tervalin/Capture/Timed/DisplayTimedCaptureStills.h"

#include "Tervalin/Capture/Recording/RecordingLog.h"

#include "Platform/Capture/DisplayStills.h"

#include <cmath>

namespace tervalin::app {

DisplayTimedCaptureStills::DisplayTimedCaptureStills(Services services) : services_(std::move(services)) {}

DisplayTimedCaptureStills::~DisplayTimedCaptureStills() = default;

void DisplayTimedCaptureStills::takeStill(const platform::DisplayScreen& screen, Completion done)
{
    const bool hidden = services_.hideOwnPanels && services_.hideOwnPanels();
    auto work = lifetime_.guard([this, screen, done = std::move(done)] {
        const double scale = screen.backingScaleFactor;
        const double desktopHeight = services_.desktopHeight ? services_.desktopHeight() : screen.frame.maxY();
        const platform::PixelArea area{static_cast<int>(std::lround(screen.frame.x * scale)),
                                       static_cast<int>(std::lround((desktopHeight - screen.frame.maxY()) * scale)),
                                       static_cast<int>(std::lround(screen.frame.width * scale)),
                                       static_cast<int>(std::lround(screen.frame.height * scale))};
        auto taken = services_.stills.capture(area, false);
        if (services_.restoreOwnPanels)
            services_.restoreOwnPanels();
        if (const auto* error = std::get_if<std::string>(&taken)) {
            recordingLogger().debug("Display capture failed: " + *error);
            return done(nullptr);
        }
        done(std::make_shared<const platform::CapturedImage>(std::move(std::get<platform::CapturedImage>(taken))));
    });
    if (hidden)
        services_.mainQueue->asyncAfter(redrawAllowance, std::move(work));
    else
        services_.mainQueue->async(std::move(work));
}

} // namespace tervalin::app
