// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Snapping/SnapLayouts.h"

#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/FloatingPanel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace tervalin::window_agent {

class SnapLayoutButton;
class WindowAgentController;

// Draws Snap Layouts (the SnapLayouts model): a floating panel with its
// title over four rows of zone buttons, where the model places it. A
// button's press goes to the model with the display the panel was asked
// for. The buttons are made once; each showing only moves the panel. Main
// thread only.
class SnapLayoutsPanelView {
public:
    explicit SnapLayoutsPanelView(std::shared_ptr<WindowAgentController> controller);
    ~SnapLayoutsPanelView();
    SnapLayoutsPanelView(const SnapLayoutsPanelView&) = delete;
    SnapLayoutsPanelView& operator=(const SnapLayoutsPanelView&) = delete;

    platform::FloatingPanel& panel() { return *panel_; }
    // In panel order, as snapLayoutTable lists them.
    const std::vector<SnapLayoutButton*>& buttons() const { return buttons_; }
    QLabel* title() const { return title_; }

private:
    void presentationChanged(const std::optional<SnapLayoutsPresentation>& next);

    const std::shared_ptr<WindowAgentController> controller_;
    std::unique_ptr<platform::FloatingPanel> panel_;
    QLabel* title_ = nullptr;
    std::vector<SnapLayoutButton*> buttons_;
    // The display of the panel shown now.
    std::string screenID_;
    platform::Subscription subscription_;
};

} // namespace tervalin::window_agent
