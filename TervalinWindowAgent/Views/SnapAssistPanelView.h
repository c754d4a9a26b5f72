// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Snapping/SnapAssist.h"
#include "TervalinWindowAgent/Views/PresentationFollower.h"

#include "Platform/UI/ApplicationIcon.h"
#include "Platform/UI/FloatingPanel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace tervalin::window_agent {

class SnapAssistCard;
class WindowAgentController;

// Draws Snap Assist (the SnapAssist model): a floating panel over the empty
// half with its title over a row of window cards, their thumbnails as they
// arrive. A card's press goes to the model. Main thread only.
class SnapAssistPanelView {
public:
    explicit SnapAssistPanelView(std::shared_ptr<WindowAgentController> controller);
    ~SnapAssistPanelView();
    SnapAssistPanelView(const SnapAssistPanelView&) = delete;
    SnapAssistPanelView& operator=(const SnapAssistPanelView&) = delete;

    platform::FloatingPanel& panel() { return *panel_; }
    const std::vector<SnapAssistCard*>& cards() const { return cards_; }
    QLabel* title() const { return title_; }

private:
    void rebuild(const SnapAssistPresentation& presentation);
    void refresh(const SnapAssistPresentation& before, const SnapAssistPresentation& presentation);

    const std::shared_ptr<WindowAgentController> controller_;
    std::unique_ptr<platform::FloatingPanel> panel_;
    QLabel* title_ = nullptr;
    QHBoxLayout* rowHolder_ = nullptr;
    QWidget* row_ = nullptr;
    std::vector<SnapAssistCard*> cards_;
    platform::ApplicationIconCache icons_;
    std::unique_ptr<PresentationFollower<SnapAssistPresentation>> follower_;
};

} // namespace tervalin::window_agent
