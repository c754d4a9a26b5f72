// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/Finder/FinderTitleHitTest.h"

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Desktop/RunningApplication.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputEvent.h"
#include "Platform/Input/InputSystem.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace tervalin::input_agent {

// Makes a plain left click on the title of a Finder window open Finder's
// go-to-folder sheet, by posting Finder's own shortcut for it
// (Command-Shift-G), when the Finder option "addressBar" is on. It only
// watches: every event goes on unchanged, so Finder still gets the click.
//
// The press is followed on the event-tap thread; whether the click hit the
// title needs Accessibility queries, which run with the key posting on the
// controller's own serial queue, one click at a time, in click order.
class FinderPathClickController : public std::enable_shared_from_this<FinderPathClickController> {
public:
    static constexpr std::string_view queueLabel = "com.caldremon.tervalin.input-agent.finder-path-click";
    static constexpr std::string_view finderBundleID = "com.apple.finder";
    // The largest pointer movement, in points, that still counts as a click.
    static constexpr double dragSlop = 5.0;

    // The running applications with this bundle identifier, in the
    // workspace's order.
    using RunningApplicationsLookup =
        std::function<std::vector<platform::RunningApplication>(std::string_view bundleIdentifier)>;

    // Makes the controller's queue. The services must outlive the
    // controller.
    static std::shared_ptr<FinderPathClickController> create(platform::Scheduler& scheduler,
                                                             RunningApplicationsLookup runningApplications,
                                                             platform::Accessibility& accessibility,
                                                             platform::InputSystem& input);
    FinderPathClickController(const FinderPathClickController&) = delete;
    FinderPathClickController& operator=(const FinderPathClickController&) = delete;

    // On the event-tap thread, for every event that reaches this stage;
    // looks at left mouse down, dragged and up only. Never waits.
    void handle(platform::InputEventType type, const platform::InputEvent& event,
                const vantrel::core::EffectiveConfig& cfg);

    // The click action, on the controller's queue: posts the shortcut when
    // the click at `location` hit a Finder window's title.
    void openGoToFolder(platform::InputPoint location);

private:
    FinderPathClickController(platform::Scheduler& scheduler, RunningApplicationsLookup runningApplications,
                              platform::Accessibility& accessibility, platform::InputSystem& input);

    void forgetPress();
    void postGoToFolderShortcut();

    const std::shared_ptr<platform::Queue> queue_;
    const RunningApplicationsLookup runningApplications_;
    const FinderTitleHitTest titleHitTest_;
    platform::InputSystem& input_;

    // The current plain left press; tap thread only.
    std::optional<platform::InputPoint> downLocation_;
    bool dragged_ = false;
};

} // namespace tervalin::input_agent
