// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Snapping/SnapPanelMonitors.h"

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Foundation/Observation/Published.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapZone.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {

class WindowAgentController;

// One window offered by Snap Assist.
struct AssistCard {
    vantrel::core::VantrelWindowRecord record;
    // The window's title, or its application's name.
    std::string title;
    // The application's icon (see SwitcherCard); nothing without a running
    // application.
    std::optional<std::string> icon;
    platform::SharedImage thumbnail;

    bool operator==(const AssistCard&) const = default;
};

// Snap Assist as it is on screen. A new `id` is a new offer; with the same
// `id` only thumbnails change.
struct SnapAssistPresentation {
    std::uint64_t id = 0;
    std::vector<AssistCard> cards;
    // The empty half the cards are offered for.
    vantrel::core::SnapZone zone;
    // Where the panel goes, in the desktop's coordinates (origin top left).
    vantrel::core::Rect frame;

    bool operator==(const SnapAssistPresentation&) const = default;
};

// Snap Assist: after a window was snapped into the left or right half of a
// display, a panel centred over the other half offers the other windows
// (at most six, in inventory order, within the inventory's scope). A card's
// press activates that window's application and snaps the window into the
// empty half, and makes no new offer.
//
// A later zone snap replaces the offer (a half makes a new one, any other
// zone ends it), as do a keyboard move or restore and a window dragged out
// of its zone; the panel also closes after 8 s, on Escape, on a click
// elsewhere, and when a configuration turns Snap Assist or every snap panel
// off. An offer made stale by a configuration change never shows.
//
// The offer is worked out and a card accepted on the Accessibility queue;
// the panel lives on the main thread. Owned by the controller, whose
// actions it submits.
class SnapAssist {
public:
    static constexpr std::size_t maximumCards = 6;
    static constexpr double cardWidth = 168;
    static constexpr double cardHeight = 132;
    static constexpr double cardSpacing = 10;
    static constexpr double panelHeight = 190;
    static constexpr double thumbnailWidth = 304;
    static constexpr double thumbnailHeight = 190;

    explicit SnapAssist(WindowAgentController& controller);
    SnapAssist(const SnapAssist&) = delete;
    SnapAssist& operator=(const SnapAssist&) = delete;

    // The panel's width for that many cards over a zone of that width: the
    // cards' row, at least 220, and no wider than the zone less 28 (but
    // never below 220).
    static double panelWidth(std::size_t cards, double zoneWidth);

    // Main thread: nothing while hidden.
    platform::Published<std::optional<SnapAssistPresentation>>& presentation() { return presentation_; }
    bool isVisible() const { return presentation_.get().has_value(); }

    // Accessibility queue, inside the action that snapped the window into
    // `zone`: offers the other half, or ends a shown offer.
    void offerSnapAssist(const vantrel::core::SnapZone& zone, std::uint32_t snappedWindowID);
    // Any thread: ends the offer on the main thread, later.
    void postDismissal();

    // Main thread.
    void dismissSnapAssist();
    // A card's press: ends the offer and brings the card's window into the
    // empty half.
    void chooseCard(std::size_t index);

    // Accessibility queue, inside an action: the window brought forward
    // (restored when minimised), then fitted into the zone. False when its
    // application has gone, the window cannot be found, restored or read,
    // the zone's display has gone, or the application refuses the frame.
    bool acceptSnapAssist(const vantrel::core::VantrelWindowRecord& record, const vantrel::core::SnapZone& zone);

private:
    // Accessibility queue.
    std::vector<vantrel::core::VantrelWindowRecord> candidates(std::uint32_t snappedWindowID);
    // Main thread.
    void present(std::uint64_t generation, const std::vector<vantrel::core::VantrelWindowRecord>& candidates,
                 const vantrel::core::SnapZone& zone, const vantrel::core::Rect& zoneFrame);
    void thumbnailArrived(std::uint64_t presentationID, std::uint32_t windowID, platform::SharedImage image);

    WindowAgentController& controller_;
    platform::Published<std::optional<SnapAssistPresentation>> presentation_;
    std::uint64_t nextPresentationID_ = 1;
    SnapPanelMonitors monitors_;
};

} // namespace tervalin::window_agent
