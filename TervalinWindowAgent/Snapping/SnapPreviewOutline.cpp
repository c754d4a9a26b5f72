// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/SnapPreviewOutline.h"

#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"

namespace tervalin::window_agent {

std::optional<vantrel::core::SnapZone> SnapPreviewOutline::zone() const
{
    if (!shown_.get())
        return std::nullopt;
    return shown_.get()->zone;
}

void SnapPreviewOutline::show(const vantrel::core::SnapZone& zone, const vantrel::core::Rect& frame,
                              const platform::DesktopSpace& space)
{
    // Built from the space passed in on each call, so the panel geometry matches the display
    // arrangement given with this frame.
    const auto converter = vantrel::core::DisplayCoordinateConverter::of(space);
    shown_.set(Shown{zone, frame, converter.axFrame(frame)});
}

std::optional<vantrel::core::SnapZone> SnapPreviewOutline::hide()
{
    // Read before the state is cleared, as nothing would be left to report afterwards. Hiding an
    // already hidden outline sets nothing.
    auto zone = this->zone();
    if (shown_.get())
        shown_.set(std::nullopt);
    return zone;
}

} // namespace tervalin::window_agent
