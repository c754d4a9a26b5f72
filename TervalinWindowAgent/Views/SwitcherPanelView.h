// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Switcher/SwitcherPanel.h"
#include "TervalinWindowAgent/Views/PresentationFollower.h"

#include "Platform/UI/ApplicationIcon.h"
#include "Platform/UI/FloatingPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace tervalin::window_agent {

class SwitcherCardView;
class WindowAgentController;

// Draws the switcher's panel model (SwitcherPanel): a floating panel on dark
// glass with the cards wrapped into centred rows, the notice above them when
// only applications could be listed, the selection in the accent colour and
// the thumbnails as they arrive. Cards pass clicks and closes to the model.
// It holds only widgets: what shows is what the model publishes. The panel
// and its cards are made once and kept, hidden, between showings: a showing
// gives the cards their windows and places them, which is quick enough for
// the first frame. Main thread only.
class SwitcherPanelView {
public:
    explicit SwitcherPanelView(std::shared_ptr<WindowAgentController> controller);
    ~SwitcherPanelView();
    SwitcherPanelView(const SwitcherPanelView&) = delete;
    SwitcherPanelView& operator=(const SwitcherPanelView&) = delete;

    platform::FloatingPanel& panel() { return *panel_; }
    // The cards now shown, by index.
    const std::vector<SwitcherCardView*>& cards() const { return cards_; }
    // Nothing while no notice shows.
    QLabel* notice() const;

private:
    void rebuild(const SwitcherPresentation& presentation);
    void refresh(const SwitcherPresentation& before, const SwitcherPresentation& presentation);
    void showNotice(bool shown);
    // The card kept at `index`, made the first time it is needed.
    SwitcherCardView* keptCard(std::size_t index);
    void arrangeCards(const SwitcherPresentation& presentation);
    void place(const SwitcherPresentation& presentation);
    // Hides the panel and lets its cards' pictures go, so that the next
    // showing, which gives every card a new one, frees none of them.
    void hidePanel();

    const std::shared_ptr<WindowAgentController> controller_;
    std::unique_ptr<platform::FloatingPanel> panel_;
    QVBoxLayout* outer_ = nullptr;
    QLabel* notice_ = nullptr;
    // The cards' area: they are placed in it by hand, row by row.
    QWidget* rows_ = nullptr;
    // Every card made so far; the first cards_.size() show.
    std::vector<SwitcherCardView*> kept_;
    std::vector<SwitcherCardView*> cards_;
    // The windows of the cards shown, for their close buttons.
    std::vector<vantrel::core::VantrelWindowRecord> records_;
    platform::ApplicationIconCache icons_;
    std::unique_ptr<PresentationFollower<SwitcherPresentation>> follower_;
};

} // namespace tervalin::window_agent
