// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/LiveRegionOverlays.h"
#include "Tervalin/Capture/Record/RecordPanels.h"

#include <memory>

namespace tervalin::app {

// Lets the user drag the region to record over the live screen under the
// pointer (else the primary one), in a capture overlay; Escape, a click or
// a too small drag ends it without a region. Main queue only.
class RecordingRegionPicker final : public RecordingRegionPicking,
                                    public std::enable_shared_from_this<RecordingRegionPicker> {
public:
    RecordingRegionPicker(LiveRegionOverlays& overlays, const SnipScreens& screens);

    void pick(RegionCompletion done) override;

private:
    void finish(std::optional<RegionSelection> region);

    LiveRegionOverlays& overlays_;
    const SnipScreens& screens_;
    std::unique_ptr<SnipOverlay> overlay_;
    RegionCompletion done_;
};

} // namespace tervalin::app
