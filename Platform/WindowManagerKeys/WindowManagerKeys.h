// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/KeyChordSet.h"
#include "Platform/SystemSettings/SystemSettingResult.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// One setting of the window manager that binds some of the chords asked
// about to actions of its own.
struct WindowManagerKeySetting {
    // Where the window manager keeps it; unique among every window manager's
    // settings ("gsettings:org.gnome.desktop.wm.keybindings/switch-applications").
    std::string place;
    // Its value now, in the window manager's own notation; none: the window
    // manager's default applies, or there is no such binding.
    std::optional<std::string> value;
    // The value that binds all that `value` binds but the chords asked
    // about; none as above.
    std::optional<std::string> withoutChords;
    // The chords asked about that `value` binds.
    KeyChordSet chords;

    friend bool operator==(const WindowManagerKeySetting&, const WindowManagerKeySetting&) = default;
};

// A value for one setting of settingsBinding, as setValue takes it.
struct WindowManagerKeyChange {
    std::string place;
    std::optional<std::string> value;

    friend bool operator==(const WindowManagerKeyChange&, const WindowManagerKeyChange&) = default;
};

// The key bindings of the desktop's window manager, changed through the
// window manager's own settings so that it leaves chosen chords to us. The
// caller keeps the values it replaces and puts them back with setValue.
//
// Calls may block on the desktop's settings service or files: make them
// from a background queue, one at a time.
class WindowManagerKeys {
public:
    virtual ~WindowManagerKeys() = default;

    // The settings through which the running window manager binds any of
    // `chords`. Not available, with a sentence for the user, when its
    // bindings cannot be changed from here (a window manager we do not know,
    // settings it does not keep where we can reach them).
    virtual SystemSettingResult<std::vector<WindowManagerKeySetting>> settingsBinding(const KeyChordSet& chords) = 0;
    // The value a setting of settingsBinding has now.
    virtual SystemSettingResult<std::optional<std::string>> value(const std::string& place) = 0;
    // Gives a setting of settingsBinding this value (none: the window
    // manager's default, or no binding), and has the window manager take it
    // up.
    virtual SystemSettingOutcome setValue(const std::string& place, const std::optional<std::string>& value) = 0;
    // Gives each setting its value as setValue does, in order, and has the
    // window manager take them up together where it would read all its
    // settings again for each (openbox reads its file once for them all).
    // The outcome of each change, in the order given.
    virtual std::vector<SystemSettingOutcome> setValues(const std::vector<WindowManagerKeyChange>& changes)
    {
        std::vector<SystemSettingOutcome> outcomes;
        outcomes.reserve(changes.size());
        for (const WindowManagerKeyChange& change : changes)
            outcomes.push_back(setValue(change.place, change.value));
        return outcomes;
    }
};

} // namespace platform
