// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarPreviews.h"

#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"

#include <cmath>

namespace tervalin::app {

using vantrel::core::VantrelWindowRecord;

// Turns the pointer's hovers over taskbar buttons into delayed show requests and into hides for
// the window agent. A hover records its window and signature and queues one show, which goes ahead
// only if that hover still stands, the settings still allow it and the pointer has barely moved.
// Hovered, pending and previewed windows are tracked apart, since the pointer can be on one button
// while another's card is still up. Signatures tie late work and late replies to the hover they
// came from.
std::string TaskbarPreviews::taskbarPreviewSignature(const VantrelWindowRecord& window,
                                                     const std::vector<VantrelWindowRecord>& windows)
{
    std::string signature = std::to_string(window.windowID) + "|";
    // An empty list gives the same signature as a group holding just the window: both are "42|42".
    if (windows.empty())
        return signature + std::to_string(window.windowID);
    for (std::size_t index = 0; index < windows.size(); ++index) {
        if (index > 0)
            signature += ',';
        signature += std::to_string(windows[index].windowID);
    }
    return signature;
}

TaskbarPreviews::TaskbarPreviews(VantrelSettingsModel& model, TaskbarServices& services)
    : model_(model), services_(services), mainQueue_(services.scheduler.mainQueue())
{
}

bool TaskbarPreviews::gatesOpen() const
{
    const auto& config = model_.config.get();
    return config.windowsMode && config.taskbar.enabled && config.taskbar.hoverPreview;
}

void TaskbarPreviews::cancelPendingShow()
{
    taskbarPreviewShowWorkItem_.cancel();
    taskbarPreviewShowWorkItem_ = {};
    pendingWindowID_.reset();
}

void TaskbarPreviews::beginTaskbarPreviewHover(const VantrelWindowRecord& window,
                                               const std::vector<VantrelWindowRecord>& windows)
{
    // The settings are read afresh here and again when the delay ends, so switching previews off
    // in between still stops the show.
    if (!gatesOpen()) {
        endTaskbarPreviewHover(std::nullopt);
        return;
    }
    std::string signature = taskbarPreviewSignature(window, windows);
    hoveredTaskbarWindowID_ = window.windowID;
    hoveredTaskbarPreviewSignature_ = signature;
    // Only the queued show is replaced; a card already up stays recorded as previewed until the
    // new show takes over.
    cancelPendingShow();
    const std::optional<vantrel::core::Point> start =
        services_.pointerLocation ? services_.pointerLocation() : std::nullopt;
    pendingWindowID_ = window.windowID;
    taskbarPreviewShowWorkItem_ = mainQueue_->asyncAfter(
        restDelay, lifetime_.guard([this, window, windows, signature = std::move(signature), start] {
            pendingWindowID_.reset();
            showTaskbarPreview(window, windows, signature, start);
        }));
}

void TaskbarPreviews::showTaskbarPreview(const VantrelWindowRecord& window,
                                         const std::vector<VantrelWindowRecord>& windows,
                                         const std::string& signature, std::optional<vantrel::core::Point> start)
{
    // The hover ended or moved on to another button meanwhile.
    if (hoveredTaskbarWindowID_ != window.windowID || hoveredTaskbarPreviewSignature_ != signature)
        return;
    if (!gatesOpen())
        return;
    const std::optional<vantrel::core::Point> now =
        services_.pointerLocation ? services_.pointerLocation() : std::nullopt;
    // Without a position at either end the pointer counts as resting.
    if (start && now && std::hypot(now->x - start->x, now->y - start->y) > passingDistance) {
        // Only the two end positions count, not the path between: from (100, 100) to (130, 140) is
        // exactly 50 and still shows, to (131, 140) is about 50.6 and drops the hover.
        hoveredTaskbarWindowID_.reset();
        hoveredTaskbarPreviewSignature_.reset();
        return;
    }
    // Recorded before the request goes out, so that a refusal can be matched by signature and a
    // hover ending meanwhile sends a hide.
    previewedTaskbarWindowID_ = window.windowID;
    previewedTaskbarPreviewSignature_ = signature;
    notePreviewUp();
    std::string data;
    try {
        data = platform::json::write(vantrel::core::encode(vantrel::core::TaskbarPreviewRequest(window, windows)),
                                     platform::json::WriteStyle::compact);
    } catch (const std::exception&) {
        return;
    }
    services_.windowAgent.connect()->showTaskbarPreviewData(
        std::move(data), lifetime_.guard([this, signature](bool shown) {
            if (!shown)
                handleTaskbarPreviewReply(signature);
        }));
}

void TaskbarPreviews::handleTaskbarPreviewReply(const std::string& signature)
{
    // A refusal of an older request leaves a newer one alone.
    if (previewedTaskbarPreviewSignature_ != signature)
        return;
    // The hover itself is kept, and no hide is sent for a card the agent refused.
    previewedTaskbarWindowID_.reset();
    previewedTaskbarPreviewSignature_.reset();
    notePreviewUp();
}

void TaskbarPreviews::endTaskbarPreviewHover(const std::optional<VantrelWindowRecord>& window)
{
    // Only the pending show of the hover that ends is cancelled: when another
    // button goes away, or another window is clicked, the show of the button
    // under the pointer must still come.
    if (!window || pendingWindowID_ == window->windowID)
        cancelPendingShow();
    if (!window || hoveredTaskbarWindowID_ == window->windowID) {
        hoveredTaskbarWindowID_.reset();
        hoveredTaskbarPreviewSignature_.reset();
    }
    // With 42's card up and the pointer on 57, ending 57 leaves no hover and hides the card;
    // ending 42 hides it but keeps 57's pending show; ending 63 changes nothing.
    if (previewedTaskbarWindowID_
        && ((window && previewedTaskbarWindowID_ == window->windowID) || !hoveredTaskbarWindowID_)) {
        previewedTaskbarWindowID_.reset();
        previewedTaskbarPreviewSignature_.reset();
        notePreviewUp();
        sendHide();
    }
}

void TaskbarPreviews::hideTaskbarPreview()
{
    cancelPendingShow();
    hoveredTaskbarWindowID_.reset();
    hoveredTaskbarPreviewSignature_.reset();
    previewedTaskbarWindowID_.reset();
    previewedTaskbarPreviewSignature_.reset();
    notePreviewUp();
    sendHide();
}

void TaskbarPreviews::notePreviewUp()
{
    // Must run after each change of the previewed window; going straight from one card to another
    // publishes nothing.
    if (previewUp.get() != previewedTaskbarWindowID_.has_value())
        previewUp.set(previewedTaskbarWindowID_.has_value());
}

void TaskbarPreviews::sendHide()
{
    services_.windowAgent.connect()->hideTaskbarPreview([](bool) {});
}

} // namespace tervalin::app
