// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Finder/FinderPathClickController.h"

#include "Platform/Input/InputEventFlags.h"
#include "VantrelCore/Input/KeyCode.h"

#include <cmath>
#include <string>
#include <utility>

namespace tervalin::input_agent {

using platform::InputEvent;
using platform::InputEventFlags;
using platform::InputEventType;
using platform::InputPoint;

namespace {

// A press with any of these held is a modified click (extend the selection,
// the context menu, a drag copy), never a title click.
constexpr std::uint64_t clickModifiers =
    InputEventFlags::shift | InputEventFlags::control | InputEventFlags::alternate | InputEventFlags::command;

// Set on both halves of the posted G key, which stands in for separate presses of the modifier
// keys.
constexpr std::uint64_t goToFolderFlags = InputEventFlags::command | InputEventFlags::shift;

// Only the four masked modifiers count; any other flag, such as Caps Lock, leaves the click plain.
bool plain(const InputEvent& event) { return (event.flags() & clickModifiers) == 0; }

// Straight-line distance: an offset of 3 by 4 points gives 5, which is still within dragSlop.
double distance(InputPoint a, InputPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

std::shared_ptr<FinderPathClickController> FinderPathClickController::create(
    platform::Scheduler& scheduler, RunningApplicationsLookup runningApplications,
    platform::Accessibility& accessibility, platform::InputSystem& input)
{
    // The constructor is private, so make_shared cannot reach it. A shared_ptr owner is required,
    // because handle() relies on weak_from_this().
    return std::shared_ptr<FinderPathClickController>(
        new FinderPathClickController(scheduler, std::move(runningApplications), accessibility, input));
}

FinderPathClickController::FinderPathClickController(platform::Scheduler& scheduler,
                                                     RunningApplicationsLookup runningApplications,
                                                     platform::Accessibility& accessibility,
                                                     platform::InputSystem& input)
    : queue_(scheduler.makeSerialQueue(std::string(queueLabel))),
      runningApplications_(std::move(runningApplications)),
      titleHitTest_(accessibility),
      input_(input)
{
}

void FinderPathClickController::handle(InputEventType type, const InputEvent& event,
                                       const vantrel::core::EffectiveConfig& cfg)
{
    // An event of any type that arrives while these conditions fail drops the press, so a release
    // after they hold again completes nothing.
    if (!cfg.allowsTransforms() || !cfg.finder.addressBar || cfg.frontmostBundleID != finderBundleID) {
        forgetPress();
        return;
    }
    switch (type) {
    case InputEventType::leftMouseDown:
        if (plain(event)) {
            downLocation_ = event.location();
            dragged_ = false;
        } else {
            forgetPress();
        }
        break;
    case InputEventType::leftMouseDragged:
        // Measured from the press, not from the previous event, and never taken back before the
        // next press: moving 6 points away and returning still makes it a drag.
        if (downLocation_ && distance(event.location(), *downLocation_) > dragSlop)
            dragged_ = true;
        break;
    case InputEventType::leftMouseUp:
        // The release is measured too, because the pointer may have moved without a dragged event
        // being seen.
        if (plain(event) && downLocation_ && !dragged_ && distance(event.location(), *downLocation_) <= dragSlop) {
            // The location is copied because the block runs after handle() has returned. The weak
            // reference lets a queued click lapse once the controller is gone.
            queue_->async([weak = weak_from_this(), location = event.location()] {
                if (auto self = weak.lock())
                    self->openGoToFolder(location);
            });
        }
        // Whatever the outcome, a release uses up its press, so one press opens the sheet at most
        // once.
        forgetPress();
        break;
    default: break;
    }
}

void FinderPathClickController::openGoToFolder(InputPoint location)
{
    // Looked up when the click is processed, so a Finder that has quit meanwhile gives an empty
    // list and no shortcut. With several entries, only the first is tested.
    const auto finders = runningApplications_(finderBundleID);
    if (finders.empty())
        return;
    if (titleHitTest_.hits({location.x, location.y}, finders.front().processIdentifier))
        postGoToFolderShortcut();
}

void FinderPathClickController::forgetPress()
{
    downLocation_.reset();
    dragged_ = false;
}

void FinderPathClickController::postGoToFolderShortcut()
{
    using platform::EventSourceStateID;
    auto down = input_.createKeyboardEvent(EventSourceStateID::hidSystemState, vantrel::core::KeyCode::g, true);
    auto up = input_.createKeyboardEvent(EventSourceStateID::hidSystemState, vantrel::core::KeyCode::g, false);
    // Both events must exist before either is posted: a key down without its key up would leave G
    // held.
    if (!down || !up)
        return;
    down->setFlags(goToFolderFlags);
    up->setFlags(goToFolderFlags);
    input_.post(*down);
    input_.post(*up);
}

} // namespace tervalin::input_agent
