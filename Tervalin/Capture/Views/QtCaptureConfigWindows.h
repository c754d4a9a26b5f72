// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Record/RecordPanels.h"

namespace tervalin::app {

// The "Capture & Record" window as a top-level Qt window holding the
// CaptureConfigView, titled "Capture & Record", centred on the screen under
// the pointer; its close button counts as Cancel. The folder is chosen
// with the desktop's folder dialog.
class QtCaptureConfigWindows final : public CaptureConfigWindows {
public:
    static constexpr const char* windowTitle = "Capture & Record";

    std::unique_ptr<CaptureConfigWindow> open(CaptureConfig config, CaptureConfigCallbacks callbacks) override;
};

} // namespace tervalin::app
