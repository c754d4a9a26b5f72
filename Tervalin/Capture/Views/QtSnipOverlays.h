// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/LiveRegionOverlays.h"
#include "Tervalin/Capture/SnipServices.h"

#include <QWidget>

#include <memory>

namespace tervalin::app {

class WindowPickerView;

// Capture overlays as Qt windows: frameless, outside the window manager's
// care, above everything on their screen, with the crosshair cursor. Once
// mapped each takes the pointer and then the keyboard (retrying for a
// moment, since a grab on a window not yet viewable is refused, and keeping
// what it has) so that Escape and the drag reach it while nothing else is
// activated; destroying the overlay lets both go and unmaps the window,
// which also ends any grab.
class QtSnipOverlays final : public SnipOverlays, public LiveRegionOverlays {
public:
    QtSnipOverlays();
    ~QtSnipOverlays() override;
    QtSnipOverlays(const QtSnipOverlays&) = delete;
    QtSnipOverlays& operator=(const QtSnipOverlays&) = delete;

    std::unique_ptr<SnipOverlay> showSelection(const vantrel::core::Rect& screen, platform::SharedImage still,
                                               SelectionFinished finished, Callbacks callbacks) override;
    std::unique_ptr<SnipOverlay> showStill(const vantrel::core::Rect& screen, platform::SharedImage still,
                                           Callbacks callbacks) override;
    std::unique_ptr<SnipOverlay> showPresented(const vantrel::core::Rect& screen, platform::SharedImage image,
                                               const vantrel::core::Rect& frame, Callbacks callbacks) override;
    // One picker at a time: its window is kept for the next showing.
    std::unique_ptr<WindowPickerOverlay> showWindowPicker(const vantrel::core::Rect& screen,
                                                          platform::SharedImage still, WindowPicked picked,
                                                          Callbacks callbacks) override;
    std::unique_ptr<SnipOverlay> showLiveSelection(const vantrel::core::Rect& screen, RegionSelected selected,
                                                   Callbacks callbacks) override;

    // The title of every overlay window, by which tests find it.
    static constexpr const char* windowTitle = "Tervalin Capture";

private:
    std::unique_ptr<QWidget> pickerWindow_;
    // The content of that window.
    WindowPickerView* pickerView_ = nullptr;
};

} // namespace tervalin::app
