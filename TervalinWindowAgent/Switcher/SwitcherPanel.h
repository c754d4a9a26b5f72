// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Switcher/SwitcherLayout.h"
#include "TervalinWindowAgent/Switcher/SwitcherScreen.h"

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Foundation/Observation/Published.h"
#include "VantrelCore/Config/AltTabConfig.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {

class WindowAgentController;

// One window's card as the switcher shows it.
struct SwitcherCard {
    vantrel::core::VantrelWindowRecord record;
    // What the card says: the window's title, or its application's name.
    std::string title;
    // The application's icon: a name of the icon theme or a file; empty for
    // an application without one of its own (a generic icon stands in);
    // nothing when no application runs for the window (no icon).
    std::optional<std::string> icon;
    double previewWidth = 0;
    // The window's picture; none until one is known.
    platform::SharedImage thumbnail;
    bool selected = false;

    bool operator==(const SwitcherCard&) const = default;
};

// The switcher as it is on screen. A new `id` means new cards (a new
// presentation, or the cards rebuilt after one was closed); with the same
// `id`, only the selection and thumbnails change.
struct SwitcherPresentation {
    std::uint64_t id = 0;
    SwitcherLayout layout;
    std::vector<SwitcherCard> cards;
    // The cards of each row, by index.
    std::vector<std::vector<std::size_t>> rows;
    std::size_t selectedIndex = 0;
    // "Window details unavailable; switching apps instead." above the cards.
    bool showsAppFallbackNotice = false;
    // Where the panel goes (global display coordinates, origin top left);
    // nothing: where it is, at the layout's panel size.
    std::optional<vantrel::core::Rect> frame;

    bool operator==(const SwitcherPresentation&) const = default;
};

// The Alt-Tab switcher's panel as a model: the candidate windows, the
// selection, the layout on the screen the switcher appears on, and the
// cards' thumbnails, published for the view that draws them; and what the
// view's cards do when they are clicked or closed. A card shows at once the
// thumbnail the caches hold and asks for a fresh one; a thumbnail that
// arrives for a switcher that was hidden, or for a card that is gone, is
// dropped, so no late capture brings a card back.
//
// Main thread only. Owned by the controller, whose actions it submits.
class SwitcherPanel {
public:
    static constexpr std::string_view fallbackNotice = "Window details unavailable; switching apps instead.";

    explicit SwitcherPanel(WindowAgentController& controller);

    // Nothing while the switcher is hidden.
    platform::Published<std::optional<SwitcherPresentation>>& presentation() { return presentation_; }
    bool isVisible() const { return presentation_.get().has_value(); }
    const std::vector<vantrel::core::VantrelWindowRecord>& windows() const { return windows_; }
    std::size_t selectedIndex() const { return selectedIndex_; }

    // Shows the windows with the first step's selection (one window: it;
    // forward: the second; reverse: the last) in their surroundings, or
    // hides the switcher for an empty list; a switcher already shown only
    // takes the step. Reads nothing from the desktop: the cards are laid out
    // from what was collected, the pictures the caches hold show at once
    // and fresh ones are asked for after.
    void present(std::vector<vantrel::core::VantrelWindowRecord> windows, bool reverse,
                 vantrel::core::AltTabThumbnailQuality quality, SwitcherSurroundings surroundings);
    // Hides the switcher and forgets its windows.
    void hide();
    // Moves the selection one card on, wrapping at either end.
    void step(bool reverse);

    // A card was clicked: hides the switcher and brings that window
    // forward, un-minimising it first. Nothing answers, and the Alt-Tab
    // session is left alone (a later commit finds no switcher).
    void commitByMouse(std::size_t index);
    // A card's close button: closes the window and takes its card out; the
    // last card taken out hides the switcher. A close that fails leaves the
    // window open, without its card.
    void closeWindow(const vantrel::core::VantrelWindowRecord& record);

private:
    void rebuild();
    void publishSelection();
    void requestThumbnails(std::uint64_t presentationID, const std::vector<vantrel::core::Size>& sizes);
    void thumbnailArrived(std::uint64_t presentationID, std::size_t index, std::uint32_t windowID,
                          platform::SharedImage image);
    std::vector<double> aspects() const;

    WindowAgentController& controller_;
    platform::Published<std::optional<SwitcherPresentation>> presentation_;
    std::vector<vantrel::core::VantrelWindowRecord> windows_;
    // Kept while shown, for the cards rebuilt after a close.
    SwitcherSurroundings surroundings_;
    std::size_t selectedIndex_ = 0;
    vantrel::core::AltTabThumbnailQuality quality_ = vantrel::core::AltTabThumbnailQuality::balanced;
    bool showsAppFallbackNotice_ = false;
    std::uint64_t nextPresentationID_ = 1;
};

} // namespace tervalin::window_agent
