// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/SystemSettings/linux/GSettingsStorage.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"
#include "Platform/WindowManagerKeys/linux/GSettingsKeyBindings.h"
#include "Platform/WindowManagerKeys/linux/KWinKeyBindings.h"
#include "Platform/WindowManagerKeys/linux/OpenboxKeyBindings.h"
#include "Platform/WindowManagerKeys/linux/OpenboxReload.h"
#include "Platform/WindowManagerKeys/linux/XfconfKeyBindings.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class X11Connection;

// The key bindings of the window manager that runs on an X session, known
// by the name it gives itself (EWMH's supporting-WM check window): GNOME
// Shell, Mutter, Metacity and Cinnamon's Muffin through GSettings, Xfce's
// xfwm4 through xfconf, KWin's Meta key through its kwinrc, openbox through
// its configuration file. Any other window manager's
// bindings are not available; without a window manager there are none. A setting found earlier is read and written
// in its own window manager's settings whichever runs now, so what was set
// aside under one can be put back under another. Safe to use from any
// thread.
class X11WindowManagerKeys final : public WindowManagerKeys {
public:
    struct Options {
        GSettingsStorage::Options gsettings{};
        XfconfKeyBindings::Options xfconf{};
        std::shared_ptr<FileManager> files;
        OpenboxReload::Timing openboxReload{};
    };

    // Without a connection no window manager is known to run.
    X11WindowManagerKeys(std::shared_ptr<X11Connection> connection, Options options);

    // The name the running window manager gives itself; none when none runs.
    std::optional<std::string> windowManagerName() const;

    SystemSettingResult<std::vector<WindowManagerKeySetting>> settingsBinding(const KeyChordSet& chords) override;
    SystemSettingResult<std::optional<std::string>> value(const std::string& place) override;
    SystemSettingOutcome setValue(const std::string& place, const std::optional<std::string>& value) override;
    // The changes of each window manager's settings go to it together.
    std::vector<SystemSettingOutcome> setValues(const std::vector<WindowManagerKeyChange>& changes) override;

private:
    // The settings a place belongs to, by its scheme; null for none.
    WindowManagerKeys* settingsOf(const std::string& place);
    std::optional<std::filesystem::path> openboxConfigFile() const;

    const std::shared_ptr<X11Connection> connection_;
    OpenboxReload openboxReload_;
    GSettingsKeyBindings gnome_;
    XfconfKeyBindings xfce_;
    KWinKeyBindings kwin_;
    OpenboxKeyBindings openbox_;
};

} // namespace platform
