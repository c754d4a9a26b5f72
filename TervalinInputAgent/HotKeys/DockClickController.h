// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/WindowAgentLine.h"

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Desktop/WindowServerList.h"
#include "Platform/Desktop/Workspace.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputEvent.h"
#include "VantrelCore/Config/TaskbarConfig.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace tervalin::input_agent {

// Makes a click on the Dock icon of the application that is already in
// front minimise it, as a click on its taskbar button does. It only watches:
// every event goes on unchanged, so the Dock still gets the click.
//
// The press is followed on the event-tap thread, which only records a point,
// compares distances and schedules work. Everything else runs on the
// controller's own serial queue: which application was in front at the press
// and whether it showed a window, which Dock item lies under the release
// (through Accessibility, on the Dock's element, cached until the Dock
// restarts), and the request to the window agent over the controller's own
// line, whose reply nobody waits for. Any Accessibility failure ends the
// check silently.
class DockClickController : public std::enable_shared_from_this<DockClickController> {
public:
    static constexpr std::string_view queueLabel = "com.caldremon.tervalin.input-agent.dock-click";
    static constexpr std::string_view dockBundleID = "com.apple.dock";
    // An application's icon, not a folder, a separator or the Trash.
    static constexpr std::string_view applicationDockItemSubrole = "AXApplicationDockItem";
    // The largest pointer movement, in points, that still counts as a click.
    static constexpr double dragSlop = 5.0;
    static constexpr platform::Duration dockMessagingTimeout = platform::seconds(0.2);
    // A window smaller than this, in points, either way does not count as
    // visible.
    static constexpr double visibleWindowSide = 80.0;

    // Makes the queue and the line. The services must outlive the
    // controller.
    static std::shared_ptr<DockClickController> create(platform::Scheduler& scheduler,
                                                       const WindowAgentLineFactory& windowAgentLines,
                                                       platform::Workspace& workspace,
                                                       platform::Accessibility& accessibility,
                                                       const platform::WindowServerList& windowServer);
    DockClickController(const DockClickController&) = delete;
    DockClickController& operator=(const DockClickController&) = delete;

    // On the event-tap thread, for every event that reaches this stage; looks
    // at left mouse down, dragged and up only. Never waits.
    void handle(platform::InputEventType type, const platform::InputEvent& event,
                const vantrel::core::EffectiveConfig& cfg);

    // Whether the process shows an ordinary window of at least 80 by 80
    // points on screen. True when the window server's list is missing or is
    // not a list of dictionaries, since then nothing can be ruled out.
    bool hasVisibleWindow(pid_t processID) const;

private:
    DockClickController(platform::Scheduler& scheduler, const WindowAgentLineFactory& windowAgentLines,
                        platform::Workspace& workspace, platform::Accessibility& accessibility,
                        const platform::WindowServerList& windowServer);

    // Tap thread.
    void resetPress();
    template <typename Work>
    void onQueue(Work work);

    // On the queue.
    void captureFrontApplication();
    void clearFrontApplication();
    void minimizeIfFrontApplicationItem(platform::InputPoint location, vantrel::core::TaskbarClickBehavior behavior);
    std::optional<std::string> dockItemTitle(platform::InputPoint location);
    std::optional<platform::AccessibilityElement> dockApplicationElement();

    const std::shared_ptr<platform::Queue> queue_;
    const WindowAgentLine windowAgent_;
    platform::Workspace& workspace_;
    platform::Accessibility& accessibility_;
    const platform::WindowServerList& windowServer_;

    // The pending left press; event-tap thread only.
    std::optional<platform::InputPoint> downLocation_;
    bool dragged_ = false;

    // The queue only.
    std::optional<std::string> downFrontBundleID_;
    std::optional<std::string> downFrontName_;
    bool frontHadVisibleWindow_ = false;
    std::optional<platform::AccessibilityElement> dockElement_;
    pid_t dockPID_ = 0;
};

} // namespace tervalin::input_agent
