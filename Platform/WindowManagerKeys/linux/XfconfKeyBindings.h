// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/linux/SessionBusConnection.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"

#include <mutex>
#include <string>

struct _GVariant;

namespace platform {

// Xfce's window manager shortcuts (xfwm4), which its settings service
// xfconf keeps in the channel "xfce4-keyboard-shortcuts": one property per
// shortcut, "/xfwm4/custom/<Alt>Tab", holding the name of an xfwm4 action
// ("cycle_windows_key"), and the commands bound to keys under
// "/commands/custom/": "/commands/custom/Super_L" opens the Whisker menu on
// Super pressed alone, asked about as that key's chord without modifiers.
// A setting is one property,
// "xfconf:xfce4-keyboard-shortcuts/xfwm4/custom/<Alt>Tab"; its value the
// action's name, none when the property is absent. Setting a shortcut aside
// resets its property, as Xfce's own settings clear a shortcut; xfwm4 takes
// up a change at once. Safe to use from any thread.
class XfconfKeyBindings final : public WindowManagerKeys {
public:
    static constexpr std::string_view scheme = "xfconf";

    struct Options {
        // A D-Bus address; empty: the session bus.
        std::string busAddress{};
    };

    explicit XfconfKeyBindings(Options options);

    SystemSettingResult<std::vector<WindowManagerKeySetting>> settingsBinding(const KeyChordSet& chords) override;
    SystemSettingResult<std::optional<std::string>> value(const std::string& place) override;
    SystemSettingOutcome setValue(const std::string& place, const std::optional<std::string>& value) override;

private:
    struct Property {
        std::string channel;
        std::string name;
    };

    // Under mutex_: a method of xfconf with its arguments; its reply, or
    // nothing with `error` set (the error's D-Bus name when it has one).
    _GVariant* call(const char* method, _GVariant* arguments, std::string& error);

    std::mutex mutex_;
    SessionBusConnection bus_;
    const Logger logger_{"com.caldremon.tervalin.platform", "window-manager-keys"};
};

} // namespace platform
