// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Snapping/SnapPanelMonitors.h"

#include "Platform/Foundation/Observation/Published.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapRegion.h"
#include "VantrelIPC/AgentCommanding.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tervalin::window_agent {

class WindowAgentController;

// Snap Layouts as it is on screen. A new `id` is a new panel.
struct SnapLayoutsPresentation {
    std::uint64_t id = 0;
    // The display the buttons snap onto: the one the focused window was on
    // when the panel was asked for ("main" when none could be named).
    std::string screenID;
    // Where the panel goes, in the desktop's coordinates (origin top left).
    vantrel::core::Rect frame;

    bool operator==(const SnapLayoutsPresentation&) const = default;
};

// Snap Layouts: the snap hot key's panel of twelve zone buttons (see
// snapLayoutTable) over the focused window, near its top edge and kept
// inside its display. A button snaps the focused window into that zone of
// the display the window was on when the panel was asked for, as a keyboard
// snap would (so a half may offer Snap Assist).
//
// Asking while the panel is up closes it. The panel closes by itself after
// 8 s, on Escape, on a click elsewhere, on a button, and when a
// configuration lets no snap panel show. The focused window is looked up on
// the Accessibility queue; a panel asked for before a configuration change
// overtook it never shows.
//
// Main thread only. Owned by the controller, whose actions it submits.
class SnapLayouts {
public:
    static constexpr vantrel::core::Size panelSize{374, 260};
    // Between the panel and the top of the window, and the display's edges.
    static constexpr double inset = 12;

    explicit SnapLayouts(WindowAgentController& controller);
    SnapLayouts(const SnapLayouts&) = delete;
    SnapLayouts& operator=(const SnapLayouts&) = delete;

    // Nothing while hidden.
    platform::Published<std::optional<SnapLayoutsPresentation>>& presentation() { return presentation_; }
    bool isVisible() const { return presentation_.get().has_value(); }

    // YES when it closed a shown panel or showed a new one; NO with Windows
    // mode or Snap Layouts off (closing a shown panel), without a focused
    // window, or when a configuration change overtook the request.
    void showSnapLayouts(vantrel::ipc::BoolReply reply);
    // A zone button: closes the panel and snaps the focused window.
    void applySnapLayout(std::string screenID, vantrel::core::SnapRegion region);
    void hideSnapLayouts();

private:
    void prepare(vantrel::ipc::BoolReply reply);
    void present(std::uint64_t generation, const std::string& screenID, const vantrel::core::Rect& windowFrame,
                 const vantrel::ipc::BoolReply& reply);
    vantrel::core::Rect placedFrame(const vantrel::core::Rect& windowFrame) const;

    WindowAgentController& controller_;
    platform::Published<std::optional<SnapLayoutsPresentation>> presentation_;
    std::uint64_t nextPresentationID_ = 1;
    SnapPanelMonitors monitors_;
};

} // namespace tervalin::window_agent
