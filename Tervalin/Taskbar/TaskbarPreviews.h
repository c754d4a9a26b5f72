// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Taskbar/TaskbarServices.h"

#include "Platform/Foundation/Observation/Published.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

class VantrelSettingsModel;

// The model's side of the hover previews: when the pointer rests on a
// group's button for 0.5 s without travelling more than 50 pt, the window
// agent is asked to show its card of the group's windows; leaving the
// button, acting on the window or switching the previews off hides it. Each
// hover is told apart by its signature (the window and its group's
// windows). Main queue only.
class TaskbarPreviews {
public:
    static constexpr platform::Duration restDelay = platform::seconds(0.5);
    // Farther than this, the pointer was passing through, not resting.
    static constexpr double passingDistance = 50.0;

    TaskbarPreviews(VantrelSettingsModel& model, TaskbarServices& services);

    // "42|42,57": the window, then its group's windows (the window alone
    // when the list is empty).
    static std::string taskbarPreviewSignature(const vantrel::core::VantrelWindowRecord& window,
                                               const std::vector<vantrel::core::VantrelWindowRecord>& windows);

    // The pointer entered a group's button: its primary window and the
    // group's windows.
    void beginTaskbarPreviewHover(const vantrel::core::VantrelWindowRecord& window,
                                  const std::vector<vantrel::core::VantrelWindowRecord>& windows);
    // The hover of that window ended (its button went, a click or a close
    // acts on it); with none, every hover.
    void endTaskbarPreviewHover(const std::optional<vantrel::core::VantrelWindowRecord>& window);
    // Forgets hover and preview and tells the window agent to hide its card,
    // also when none was asked for.
    void hideTaskbarPreview();

    std::optional<std::uint32_t> hoveredWindowID() const { return hoveredTaskbarWindowID_; }
    std::optional<std::uint32_t> previewedWindowID() const { return previewedTaskbarWindowID_; }
    bool isShowPending() const { return pendingWindowID_.has_value() && !taskbarPreviewShowWorkItem_.isCancelled(); }
    // Whether the window agent was asked to show a card and not since told
    // to hide it (nor refused it): what keeps watch over a shown card runs
    // only while this holds. Published when it changes.
    platform::Published<bool> previewUp{false};

private:
    bool gatesOpen() const;
    void cancelPendingShow();
    void showTaskbarPreview(const vantrel::core::VantrelWindowRecord& window,
                            const std::vector<vantrel::core::VantrelWindowRecord>& windows,
                            const std::string& signature, std::optional<vantrel::core::Point> start);
    void handleTaskbarPreviewReply(const std::string& signature);
    void sendHide();
    // Publishes previewUp when the previewed window came or went.
    void notePreviewUp();

    VantrelSettingsModel& model_;
    TaskbarServices& services_;
    std::shared_ptr<platform::Queue> mainQueue_;

    std::optional<std::uint32_t> hoveredTaskbarWindowID_;
    std::optional<std::string> hoveredTaskbarPreviewSignature_;
    std::optional<std::uint32_t> previewedTaskbarWindowID_;
    std::optional<std::string> previewedTaskbarPreviewSignature_;
    // The pending delayed show, at most one, and the window it is for.
    platform::WorkItem taskbarPreviewShowWorkItem_;
    std::optional<std::uint32_t> pendingWindowID_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
