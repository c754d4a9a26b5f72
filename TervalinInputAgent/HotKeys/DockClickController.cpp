// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/DockClickController.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Accessibility/AccessibilityReads.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Geometry/TaskbarClickRequest.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace tervalin::input_agent {

using platform::InputEvent;
using platform::InputEventFlags;
using platform::InputEventType;
using platform::InputPoint;
using platform::WindowListKey;
using platform::WindowListRectKey;
namespace json = platform::json;

namespace {

// Control-click opens the Dock item's menu; Command-click shows the
// application in Finder. Neither is a plain click on the icon.
constexpr std::uint64_t menuOrRevealFlags = InputEventFlags::control | InputEventFlags::command;

double distance(InputPoint a, InputPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Nothing for a missing value, a number that is not a whole one, or one outside the 32-bit range.
// The range check comes before the cast, so the cast cannot change the value.
std::optional<std::int32_t> int32Of(const json::Value* value)
{
    if (value == nullptr)
        return std::nullopt;
    const auto integer = value->exactInteger();
    if (!integer || *integer < std::numeric_limits<std::int32_t>::min()
        || *integer > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*integer);
}

// Width and height of a rectangle in dictionary form; nothing when it is not
// one.
std::optional<std::pair<double, double>> sizeOf(const json::Value* bounds)
{
    if (bounds == nullptr || !bounds->isObject())
        return std::nullopt;
    // All four members must be numbers, although only the size is returned: a rectangle without a
    // proper origin is not taken for one.
    for (const auto key : {WindowListRectKey::x, WindowListRectKey::y, WindowListRectKey::width,
                           WindowListRectKey::height}) {
        const auto* member = bounds->find(key);
        if (member == nullptr || !member->isNumber())
            return std::nullopt;
    }
    return std::pair(bounds->find(WindowListRectKey::width)->asDouble(),
                     bounds->find(WindowListRectKey::height)->asDouble());
}

} // namespace

std::shared_ptr<DockClickController> DockClickController::create(platform::Scheduler& scheduler,
                                                                 const WindowAgentLineFactory& windowAgentLines,
                                                                 platform::Workspace& workspace,
                                                                 platform::Accessibility& accessibility,
                                                                 const platform::WindowServerList& windowServer)
{
    // The constructor is private, which std::make_shared could not reach. The controller has to be
    // owned by a shared pointer, because onQueue relies on weak_from_this.
    return std::shared_ptr<DockClickController>(
        new DockClickController(scheduler, windowAgentLines, workspace, accessibility, windowServer));
}

DockClickController::DockClickController(platform::Scheduler& scheduler,
                                         const WindowAgentLineFactory& windowAgentLines,
                                         platform::Workspace& workspace, platform::Accessibility& accessibility,
                                         const platform::WindowServerList& windowServer)
    : queue_(scheduler.makeSerialQueue(std::string(queueLabel))), windowAgent_(windowAgentLines(queue_)),
      workspace_(workspace), accessibility_(accessibility), windowServer_(windowServer)
{
}

// Work waiting on the queue does not keep the controller alive. If the controller is gone when its
// turn comes, the work is dropped; otherwise the locked pointer holds it until the work is done.
template <typename Work>
void DockClickController::onQueue(Work work)
{
    queue_->async([weak = weak_from_this(), work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

void DockClickController::handle(InputEventType type, const InputEvent& event,
                                 const vantrel::core::EffectiveConfig& cfg)
{
    // Switching the feature off in the middle of a press forgets the press, so the release that
    // follows has no start point and asks for nothing.
    if (!cfg.allowsTransforms() || !cfg.dock.clickToMinimize) {
        resetPress();
        return;
    }
    switch (type) {
    case InputEventType::leftMouseDown:
        // Where the click lands does not matter here; the queue finds out
        // whether it was on the Dock.
        downLocation_ = event.location();
        dragged_ = false;
        // Asked at the press and not at the release, since the click itself can bring another
        // application to the front. The queue is serial, so this runs before the check that the
        // release schedules.
        onQueue([](DockClickController& self) { self.captureFrontApplication(); });
        break;
    case InputEventType::leftMouseDragged:
        // Once set, the mark stays until the press ends, so dragging away and back is no click.
        // Moving 3 across and 4 down is a distance of exactly 5 and still passes.
        if (downLocation_ && distance(event.location(), *downLocation_) > dragSlop)
            dragged_ = true;
        break;
    case InputEventType::leftMouseUp:
        // The distance is measured again at the release, which covers a pointer that moved without
        // a drag event being seen.
        if (downLocation_ && !dragged_ && distance(event.location(), *downLocation_) <= dragSlop
            && (event.flags() & menuOrRevealFlags) == 0) {
            // Point and behaviour are copied into the work, which runs later, when the event and
            // the configuration passed in may be gone.
            onQueue([location = event.location(), behavior = cfg.dock.clickBehavior](DockClickController& self) {
                self.minimizeIfFrontApplicationItem(location, behavior);
            });
        }
        resetPress();
        break;
    default: break;
    }
}

// Runs for every event while the feature is off. The test for a recorded press keeps those calls
// from filling the queue with work.
void DockClickController::resetPress()
{
    // Queued behind the check of the same click, which still sees what was
    // captured at the press.
    if (downLocation_)
        onQueue([](DockClickController& self) { self.clearFrontApplication(); });
    downLocation_.reset();
    dragged_ = false;
}

// Overwrites all three values, so nothing from an earlier press remains. With no application in
// front the names are empty and the flag is false, which stops the check at the release.
void DockClickController::captureFrontApplication()
{
    const auto front = workspace_.frontmostApplication();
    downFrontBundleID_ = front ? front->bundleIdentifier : std::nullopt;
    downFrontName_ = front ? front->localizedName : std::nullopt;
    frontHadVisibleWindow_ = front && hasVisibleWindow(front->processIdentifier);
}

void DockClickController::clearFrontApplication()
{
    downFrontBundleID_.reset();
    downFrontName_.reset();
    frontHadVisibleWindow_ = false;
}

void DockClickController::minimizeIfFrontApplicationItem(InputPoint location,
                                                         vantrel::core::TaskbarClickBehavior behavior)
{
    // The application must have had a window showing at the press. Without one there is nothing to
    // minimise, and the click is left to the Dock alone.
    if (!downFrontBundleID_ || !downFrontName_ || !frontHadVisibleWindow_)
        return;
    const auto title = dockItemTitle(location);
    // The Dock item is matched by its title against the application's localised name. That name is
    // known to be present here, so an item without a title never matches.
    if (title != downFrontName_)
        return;
    vantrel::core::TaskbarClickRequest request;
    request.bundleID = downFrontBundleID_;
    request.clickBehavior = behavior;
    windowAgent_()->dockMinimizeData(json::write(encode(request), json::WriteStyle::compact), ignoreReply);
}

std::optional<std::string> DockClickController::dockItemTitle(InputPoint location)
{
    const auto dock = dockApplicationElement();
    if (!dock)
        return std::nullopt;
    // The question goes to the Dock's own element and not to the whole system.
    const auto hit =
        accessibility_.elementAtPosition(*dock, static_cast<float>(location.x), static_cast<float>(location.y));
    if (!hit)
        return std::nullopt;
    // dockPID_ was brought up to date by dockApplicationElement above, so that call has to come
    // before this comparison.
    const auto owner = accessibility_.processIdentifier(*hit);
    if (!owner || *owner != dockPID_)
        return std::nullopt;
    using platform::AccessibilityAttribute;
    // A subrole that cannot be read compares as different and ends the check too.
    if (platform::readAttribute<std::string>(accessibility_, *hit, AccessibilityAttribute::subrole)
        != applicationDockItemSubrole)
        return std::nullopt;
    return platform::readAttribute<std::string>(accessibility_, *hit, AccessibilityAttribute::title);
}

std::optional<platform::AccessibilityElement> DockClickController::dockApplicationElement()
{
    std::optional<pid_t> dock;
    // The list is searched on each call, since this is how a restarted Dock is noticed.
    for (const auto& application : workspace_.runningApplications()) {
        if (application.bundleIdentifier == dockBundleID) {
            dock = application.processIdentifier;
            break;
        }
    }
    // Without a running Dock the cache is emptied, so a later Dock gets a new element even if it
    // should receive the same process number.
    if (!dock) {
        dockElement_.reset();
        dockPID_ = 0;
        return std::nullopt;
    }
    // A new process means the Dock restarted: the old element answers no
    // more.
    if (!dockElement_ || dockPID_ != *dock) {
        dockPID_ = *dock;
        dockElement_ = accessibility_.applicationElement(*dock);
        // The timeout is set once for each new element and stays with the cached one.
        accessibility_.setMessagingTimeout(*dockElement_, dockMessagingTimeout);
    }
    return dockElement_;
}

bool DockClickController::hasVisibleWindow(pid_t processID) const
{
    const auto list = windowServer_.copyWindowInfo(platform::WindowListOptions::onScreenOnly
                                                   | platform::WindowListOptions::excludeDesktopElements);
    if (!list || !list->isArray())
        return true;
    const auto& windows = list->asArray();
    for (const auto& window : windows) {
        if (!window.isObject())
            return true;
    }
    // Unlike an entry that is no dictionary, an entry with a missing or mistyped field is merely
    // skipped. Only windows of this process on layer 0 are measured.
    for (const auto& window : windows) {
        const auto owner = int32Of(window.find(WindowListKey::ownerPID));
        const auto* layer = window.find(WindowListKey::layer);
        const auto size = sizeOf(window.find(WindowListKey::bounds));
        if (!owner || *owner != processID || layer == nullptr || !layer->isNumber() || layer->asDouble() != 0
            || !size)
            continue;
        // Both sides must reach the limit: 80 by 80 counts, 300 by 60 does not.
        if (size->first >= visibleWindowSide && size->second >= visibleWindowSide)
            return true;
    }
    return false;
}

} // namespace tervalin::input_agent
