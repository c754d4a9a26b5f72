// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/DisplayStills.h"

#include <optional>

namespace platform {

// The stills of a simulated desktop: areas cut out of one desktop picture
// that a script sets, with the pointer (when asked for) drawn as one white
// pixel at its place. A script can make stills fail and reads how many were
// taken and with which arguments.
class SimDisplayStills final : public DisplayStills {
public:
    explicit SimDisplayStills(CapturedImage desktop) : desktop_(std::move(desktop)) {}

    Still capture(const PixelArea& area, bool showsCursor) override;

    void setDesktop(CapturedImage desktop) { desktop_ = std::move(desktop); }
    void setPointer(int x, int y) { pointer_ = {x, y}; }
    void setFailing(bool failing) { failing_ = failing; }
    int stillCount() const { return stillCount_; }
    const std::optional<PixelArea>& lastArea() const { return lastArea_; }
    bool lastShowedCursor() const { return lastShowedCursor_; }

    static constexpr std::uint32_t pointerColour = 0xFFFFFFFF;

private:
    struct Point {
        int x = 0;
        int y = 0;
    };
    CapturedImage desktop_;
    Point pointer_;
    bool failing_ = false;
    int stillCount_ = 0;
    std::optional<PixelArea> lastArea_;
    bool lastShowedCursor_ = false;
};

} // namespace platform
