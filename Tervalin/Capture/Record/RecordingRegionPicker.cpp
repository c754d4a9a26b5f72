// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Record/RecordingRegionPicker.h"

#include "Tervalin/Capture/ScreenCrop.h"

#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"

namespace tervalin::app {

using vantrel::core::Rect;

// Turns a drag on one screen into a region in that screen's own coordinates. pick finds the screen
// and shows the overlay, and every ending goes through finish, which drops the overlay before it
// answers.
RecordingRegionPicker::RecordingRegionPicker(LiveRegionOverlays& overlays, const SnipScreens& screens)
    : overlays_(overlays), screens_(screens)
{
}

void RecordingRegionPicker::pick(RegionCompletion done)
{
    done_ = std::move(done);
    const std::vector<Rect> frames = screens_.frames();
    const auto index = screenUnderPointer(frames, screens_.pointer());
    if (!index)
        return finish(std::nullopt);
    const Rect frame = frames[*index];
    // The region lives in its screen's own pixels from the lower left, the
    // screen in display space.
    const Rect flipped = vantrel::core::DisplayCoordinateConverter::of(screens_.space()).cocoaFrame(frame);
    platform::DisplayScreen screen;
    screen.frame = {flipped.minX(), flipped.minY(), flipped.width(), flipped.height()};
    screen.visibleFrame = screen.frame;
    // The picker owns the overlay that gets these callbacks, so they hold it weakly. It must
    // itself be held by a shared pointer, or the lock fails and no answer comes.
    const std::weak_ptr<RecordingRegionPicker> weak = weak_from_this();
    overlay_ = overlays_.showLiveSelection(
        frame,
        [weak, screen](Rect selected) {
            // The drag counts y from the top, the region from the bottom: on a frame 1080 high, a
            // drag from y 100 to 300 gives y = 1080 - 300 = 780.
            if (auto self = weak.lock())
                self->finish(RegionSelection{{selected.minX(), screen.frame.height - selected.maxY(), selected.width(),
                                              selected.height()},
                                             screen});
        },
        SnipOverlays::Callbacks{[weak] {
                                    if (auto self = weak.lock())
                                        self->finish(std::nullopt);
                                },
                                [weak] {
                                    if (auto self = weak.lock())
                                        self->finish(std::nullopt);
                                }});
}

void RecordingRegionPicker::finish(std::optional<RegionSelection> region)
{
    // Dropping the overlay hides it and lets the keyboard and pointer go.
    overlay_.reset();
    // Emptied before the call, so a second ending finds nothing to call.
    if (auto done = std::exchange(done_, nullptr))
        done(std::move(region));
}

} // namespace tervalin::app
