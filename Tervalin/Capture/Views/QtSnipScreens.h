// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/SnipServices.h"

namespace tervalin::app {

// The screens Qt knows (RandR's monitors on X11), the primary first, and
// the pointer, all in device pixels. The taskbar's room is what the screen's
// work area leaves out on its left and bottom edges: the strip reserves it
// there as a dock.
class QtSnipScreens final : public SnipScreens {
public:
    std::vector<vantrel::core::Rect> frames() const override;
    vantrel::core::Point pointer() const override;
    ScreenInsets taskbarInsets(const vantrel::core::Rect& frame) const override;
    platform::DesktopSpace space() const override;
};

} // namespace tervalin::app
