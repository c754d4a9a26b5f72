// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Record/RecordPanels.h"
#include "Tervalin/Capture/Timed/CaptureHUD.h"

namespace tervalin::app {

// The strip of a run on the application's one HUD panel: a CaptureHUD fed
// with the run's live values, shown out of the recorded region where there
// is room, and taken away when the run lets go of it.
class CaptureHudOnPanel final : public CaptureHudPanels {
public:
    explicit CaptureHudOnPanel(CaptureHUDPanel& panel) : panel_(panel) {}

    std::unique_ptr<CaptureHudPanel> show(CaptureHudSetup setup) override;

private:
    CaptureHUDPanel& panel_;
};

} // namespace tervalin::app
