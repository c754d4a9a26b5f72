// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/linux/RunLoop.h"
#include "Platform/Input/KeyChordSet.h"

#include <memory>

namespace platform {

// One event tap made by InputSystem::createSessionEventTap. The handle may be
// used from any thread; the tap's callback runs one event at a time, in
// order, on the thread that runs the run loop the tap was added to. A system
// that freezes the keyboard while the callback decides an intercepted
// key-down may instead run that call on its own input thread, never while
// the loop's thread runs the callback, to spare the frozen keyboard a thread
// hop.
class EventTap {
public:
    virtual ~EventTap() = default;

    // Makes the tap's callback run inside `runLoop` from now on. False when
    // the system cannot connect the tap to a run loop; such a tap never calls
    // back, and while it stays valid and enabled the input that it filters
    // has nowhere to go, so the owner invalidates it.
    virtual bool addToRunLoop(const std::shared_ptr<RunLoop>& runLoop) = 0;

    // A disabled tap is passed by: events reach the applications unfiltered.
    // The system also disables a tap by itself and says so through the
    // callback (InputEventType::tapDisabledByTimeout, tapDisabledByUserInput).
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;

    // The key-downs whose fate the callback decides. Every event of the
    // tap's types still reaches the callback, but a key-down outside `keys`,
    // and the key-up that ends it, reach the applications as they were: the
    // callback only watches them and its result is ignored. Some systems can
    // hold back only the chords named in advance, so a tap's owner names
    // every chord it may swallow or rewrite, and names them again when that
    // changes. Until the first call every key is intercepted.
    //
    // The callback's verdict on an intercepted key-down drops it, passes it
    // as it was, or rewrites it into another key code or other modifiers;
    // nothing else of a returned event reaches the applications. The key-up
    // that ends it shares its fate (dropped with it, released as what it was
    // rewritten into); the callback only watches it. Modifier changes
    // (flagsChanged) are only watched.
    virtual void setInterceptedKeys(const KeyChordSet& keys) = 0;

    // Ends the tap for good: it is disabled and never calls back again, not
    // even for events that were already on their way to it; they pass on.
    // Releasing the last handle does the same.
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
};

} // namespace platform
