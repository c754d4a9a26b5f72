// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Preview/PreviewPointerTracking.h"
#include "TervalinWindowAgent/Preview/TaskbarPreviewResolution.h"

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"
#include "VantrelCore/Geometry/WindowRecord.h"
#include "VantrelIPC/AgentCommanding.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {

class WindowAgentController;

// One window's card in the hover preview.
struct PreviewCard {
    vantrel::core::VantrelWindowRecord record;
    // The window's title, or its application's name.
    std::string title;
    // The application's icon (see SwitcherCard); nothing without a running
    // application.
    std::optional<std::string> icon;
    platform::SharedImage thumbnail;
    // The hovered window's card.
    bool selected = false;
    double preferredWidth = 0;

    bool operator==(const PreviewCard&) const = default;
};

// The hover preview as it is on screen. A new `id` means new cards; with
// the same `id` only thumbnails, widths and the frame change.
struct TaskbarPreviewPresentation {
    std::uint64_t id = 0;
    std::vector<PreviewCard> cards;
    // Where the panel goes, in the desktop's coordinates (origin top left);
    // its size is the panel's.
    vantrel::core::Rect frame;

    bool operator==(const TaskbarPreviewPresentation&) const = default;
};

// The taskbar's hover preview: when the pointer rests on a window button of
// the strip, a panel beside the strip with a card per window of the
// button's group (at most as many as the display's width allows, never more
// than six). A card's press brings its window forward; its close button
// closes the window and takes the card out.
//
// A show request is matched against a fresh window inventory on the
// Accessibility queue, so a window that closed meanwhile gets no card; the
// panel is built on the main thread, centred on the pointer along the strip
// of the display the pointer is on. A request for what is already shown
// (same display, strip edge, hovered window and cards) rebuilds nothing; it
// only keeps the preview up for longer.
//
// The preview hides when the pointer has been out of the panel and out of
// the corridor between panel and strip for 0.18 s, 60 s after the last
// request for the hovered window, when its last card is closed, when a card
// is pressed, on request, and when a configuration turns it off.
//
// Main thread only, except where a member says otherwise. Owned by the
// controller, whose actions it submits.
class TaskbarPreview {
public:
    static constexpr platform::Duration autoHideDelay = std::chrono::seconds(60);

    explicit TaskbarPreview(WindowAgentController& controller);
    ~TaskbarPreview();
    TaskbarPreview(const TaskbarPreview&) = delete;
    TaskbarPreview& operator=(const TaskbarPreview&) = delete;

    // Nothing while hidden.
    platform::Published<std::optional<TaskbarPreviewPresentation>>& presentation() { return presentation_; }
    bool isVisible() const { return presentation_.get().has_value(); }
    // What the shown preview stands for; nothing while hidden, and once a
    // card was closed (the next request then rebuilds).
    const std::optional<std::string>& signature() const { return signature_; }
    const PreviewPointerTracking& pointerTracking() const { return tracking_; }

    // Any thread: the request resolved on the Accessibility queue, then
    // shown. YES once shown (or kept); NO, hiding the preview, with Windows
    // mode, the taskbar or its previews off; NO, leaving it alone, when a
    // configuration change overtook the request; NO when none of the
    // group's windows is open any more.
    void showTaskbarPreview(vantrel::core::TaskbarPreviewRequest request, vantrel::ipc::BoolReply reply);
    void hideTaskbarPreview();

    // A card's press: hides the preview and brings the window forward.
    // (Records are taken as copies: the card's own goes with the preview.)
    void activateWindow(vantrel::core::VantrelWindowRecord record);
    // A card's close button: takes the card out (the last one hides the
    // preview) and closes the window.
    void closeWindow(vantrel::core::VantrelWindowRecord record);
    // Told by the panel when the pointer comes over it and leaves it.
    void setPointerOverPanel(bool inside);

private:
    void present(std::uint64_t generation, const ResolvedTaskbarPreview& resolved,
                 const vantrel::ipc::BoolReply& reply);
    void presentCards(const ResolvedTaskbarPreview& resolved);
    void publish(std::vector<PreviewCard> cards, bool newCards);
    std::optional<vantrel::core::Rect> placedFrame(vantrel::core::Size size) const;
    bool pointerInKeepAliveRegions() const;
    void scheduleAutoHide(std::uint32_t windowID);
    void applyThumbnail(std::uint32_t windowID, const std::string& signature, platform::SharedImage image);
    void removeCard(std::uint32_t windowID);

    WindowAgentController& controller_;
    platform::Published<std::optional<TaskbarPreviewPresentation>> presentation_;
    std::uint64_t nextPresentationID_ = 1;
    // While shown: the hovered window, what the preview stands for, the
    // pointer (screen space) and display it was built for, and the panel's
    // frame in screen space.
    std::optional<std::uint32_t> hoveredWindowID_;
    std::optional<std::string> signature_;
    std::optional<vantrel::core::Point> anchor_;
    std::optional<std::string> displayID_;
    std::optional<vantrel::core::Rect> panelFrame_;
    platform::WorkItem autoHide_;
    bool pointerOverPanel_ = false;
    PreviewPointerTracking tracking_;
};

} // namespace tervalin::window_agent
