// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/linux/SessionBusConnection.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"
#include "Platform/WindowManagerKeys/linux/KdeConfigLock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// What KDE's window manager KWin does with the Meta (Super) key pressed
// alone: the entry "Meta" of the group [ModifierOnlyShortcuts] in the
// user's kwinrc, a D-Bus call ("org.kde.plasmashell,/PlasmaShell,
// org.kde.PlasmaShell,activateLauncherMenu" opens the launcher; without the
// entry KWin does that by default, empty does nothing). Asked about as the
// chord of either Super key without modifiers. A setting is that entry,
// "kwinrc:<file>#ModifierOnlyShortcuts/Meta"; its value the entry's text,
// none when the file has no such entry. Every other line of the file stays
// byte for byte as it was; the file is changed as KDE's programs change it
// (through a link to the file it names, with its own permissions, under
// KDE's lock of it). After each change KWin is told to read its
// configuration again (org.kde.KWin reconfigure), when it is on the bus.
// KWin's own chords (Alt+Tab, Meta with the arrows) are kglobalaccel's and
// are not changed here. Safe to use from any thread.
class KWinKeyBindings final : public WindowManagerKeys {
public:
    static constexpr std::string_view scheme = "kwinrc";

    struct Options {
        std::shared_ptr<FileManager> files;
        // A D-Bus address; empty: the session bus.
        std::string busAddress{};
        // Waits while a KDE program holds kwinrc's lock (KdeConfigLock).
        std::function<void(Duration)> pause = [](Duration wait) { std::this_thread::sleep_for(wait); };
        KdeConfigLockTiming lockTiming{};
    };

    explicit KWinKeyBindings(Options options);

    SystemSettingResult<std::vector<WindowManagerKeySetting>> settingsBinding(const KeyChordSet& chords) override;
    SystemSettingResult<std::optional<std::string>> value(const std::string& place) override;
    SystemSettingOutcome setValue(const std::string& place, const std::optional<std::string>& value) override;

    // The file's text with the entry `key` of `group` given this value, or
    // taken out (none); the group is added at the end when it is missing.
    static std::string withEntry(const std::string& text, std::string_view group, std::string_view key,
                                 const std::optional<std::string>& value);
    // The entry's value in the file's text; none when it has none.
    static std::optional<std::string> entry(const std::string& text, std::string_view group, std::string_view key);

private:
    std::filesystem::path configFile() const;
    // The file a place names.
    SystemSettingResult<std::filesystem::path> fileAt(const std::string& place) const;
    void reconfigure();

    const Options options_;
    std::mutex mutex_;
    SessionBusConnection bus_;
    const Logger logger_{"com.caldremon.tervalin.platform", "window-manager-keys"};
};

} // namespace platform
