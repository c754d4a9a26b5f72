// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Preview/TaskbarPreview.h"
#include "TervalinWindowAgent/Views/PresentationFollower.h"

#include "Platform/UI/ApplicationIcon.h"
#include "Platform/UI/FloatingPanel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QWidget;

namespace tervalin::window_agent {

class TaskbarPreviewCard;
class WindowAgentController;

// Draws the hover preview's model (TaskbarPreview): a floating panel on
// dark glass beside the taskbar strip with a row of window cards, their
// thumbnails as they arrive. A card's press and its close button go to the
// model, and so does the pointer coming over the panel and leaving it. It
// holds only widgets: what shows is what the model publishes. Main thread
// only.
class TaskbarPreviewPanelView {
public:
    explicit TaskbarPreviewPanelView(std::shared_ptr<WindowAgentController> controller);
    ~TaskbarPreviewPanelView();
    TaskbarPreviewPanelView(const TaskbarPreviewPanelView&) = delete;
    TaskbarPreviewPanelView& operator=(const TaskbarPreviewPanelView&) = delete;

    platform::FloatingPanel& panel() { return *panel_; }
    // The cards now shown, in order.
    const std::vector<TaskbarPreviewCard*>& cards() const { return cards_; }

private:
    void rebuild(const TaskbarPreviewPresentation& presentation);
    void refresh(const TaskbarPreviewPresentation& before, const TaskbarPreviewPresentation& presentation);
    void place(const TaskbarPreviewPresentation& presentation);

    const std::shared_ptr<WindowAgentController> controller_;
    std::unique_ptr<platform::FloatingPanel> panel_;
    QHBoxLayout* body_ = nullptr;
    // The row of the presentation shown now.
    QWidget* row_ = nullptr;
    std::vector<TaskbarPreviewCard*> cards_;
    platform::ApplicationIconCache icons_;
    std::unique_ptr<PresentationFollower<TaskbarPreviewPresentation>> follower_;
};

} // namespace tervalin::window_agent
