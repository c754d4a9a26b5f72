// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/TrayConfig.h"

namespace tervalin::app {

// What the on-screen display shows the level of.
enum class TrayOSDKind { volume, brightness };

// The volume and brightness on-screen display, as the coordinator shows it
// for the volume and brightness keys. Main queue only.
class TrayOSDControlling {
public:
    virtual ~TrayOSDControlling() = default;

    // Shows (or refreshes) the display of `kind` as the tray's display
    // settings say, and hides it again by itself.
    virtual void show(TrayOSDKind kind, const vantrel::core::TrayOSDConfig& settings) = 0;
};

} // namespace tervalin::app
