// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/KeyChordSet.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

// The window manager's own bindings of the chords that the switcher and the
// snap keys take, set aside through the window manager's settings while we
// take them, so that its switcher does not open beside ours. Before the
// first change it keeps the user's own values in the application's defaults,
// and it only ever puts those back: when the chords are ours no longer, at
// the end, and, when an earlier run ended with them set aside, at the next
// launch. A value the user changed meanwhile is theirs and stays. A change
// of the chords touches only the settings of the chords that change, all of
// them in one change of the window manager's settings.
//
// Every setting is read and written on the controller's own serial queue,
// never on the caller's thread (restoreBindings waits for it).
class WindowManagerKeysController {
public:
    // Where the user's own values are kept while they are set aside.
    static constexpr std::string_view originalsKey = "tervalin.windowManagerKeyOriginals";

    // Repairs the window manager's settings at once (on the queue) when the
    // defaults still hold the user's values of an earlier run. `report`
    // hears, on the main queue, a sentence for the user whenever a binding
    // could not be set aside (once for each sentence while the chords stay
    // the same).
    WindowManagerKeysController(platform::WindowManagerKeys& keys, platform::Defaults& defaults,
                                platform::Scheduler& scheduler, std::function<void(std::string)> report = {});

    // Has the window manager leave exactly these chords to us; an empty set
    // gives it back all it had. `applied` hears, on the main queue, that the
    // window manager has taken the change up, or that it could not be made.
    void setOwnedChords(const platform::KeyChordSet& chords, std::function<void()> applied = {});
    // Puts the user's own values back and waits until they are.
    void restoreBindings();
    platform::Queue& queue() { return *queue_; }

private:
    // One setting as it was and as it is while set aside.
    struct Original {
        std::string place;
        std::optional<std::string> value;
        std::optional<std::string> aside;
    };

    // What a giving back did.
    struct GivingBack {
        // The settings no longer set aside: given back, or changed by the
        // user since.
        std::vector<std::string> released;
        // Those that could not be given back, kept for a later try.
        std::set<std::string> failed;
    };

    static bool everyOriginal(const Original&) { return true; }

    // All on the queue.
    void apply(const platform::KeyChordSet& chords);
    // Puts back the user's values of the settings kept that `which` picks,
    // in one change; the others stay kept.
    GivingBack restoreOriginals(const std::function<bool(const Original&)>& which);
    std::vector<Original> storedOriginals() const;
    bool storeOriginals(const std::vector<Original>& originals);
    void report(const std::string& text);

    platform::WindowManagerKeys& keys_;
    platform::Defaults& defaults_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<platform::Queue> queue_;
    std::function<void(std::string)> report_;
    // Only on the queue.
    platform::KeyChordSet owned_;
    // The chords of ours that each setting set aside in this run binds in
    // the user's value: a chord given back sends back only the settings
    // that bind it. One kept by an earlier run is not here.
    std::map<std::string, platform::KeyChordSet> bound_;
    std::set<std::string> reported_;
};

} // namespace tervalin::app
