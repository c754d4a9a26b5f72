// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"
#include "Platform/WindowManagerKeys/linux/OpenboxReload.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct _xmlDoc;

namespace platform {

// openbox's key bindings: the <keybind> elements of the <keyboard> section
// of its configuration file. A setting is every keybind of one key in one
// file, "openbox:<file>#<key>" ("openbox:/home/u/.config/openbox/rc.xml#A-Tab");
// its value the XML of those elements, none when the file binds no such key.
// Setting a key aside removes its keybinds; everything else in the file
// stays as it was. After each change openbox is told to read its file again,
// once for all the changes of one setValues, and the change returns once it
// has (see OpenboxReload).
//
// openbox reads the file it was started with (--config-file), or else the
// user's own rc.xml, or else the system's. The file it was started with is
// taken only when it lies in the user's configuration folder (as LXDE's
// lxde-rc.xml does): openbox names it in a root-window property that any
// program on the display may set. A system file is never changed: the first
// change starts the user's own file from it, which openbox then reads. A
// change to a file openbox does not read is not waited for. Safe to use from
// any thread.
class OpenboxKeyBindings final : public WindowManagerKeys {
public:
    static constexpr std::string_view scheme = "openbox";

    struct Options {
        // The file the running openbox was started with, as openbox says;
        // none when it was started without one.
        std::function<std::optional<std::filesystem::path>()> startedWith;
        // Has the running openbox read its configuration again, in which
        // `change` is what changed, and returns once it has.
        std::function<OpenboxReload::Outcome(const OpenboxChange& change)> reconfigure;
        std::shared_ptr<FileManager> files;
    };

    explicit OpenboxKeyBindings(Options options);

    SystemSettingResult<std::vector<WindowManagerKeySetting>> settingsBinding(const KeyChordSet& chords) override;
    SystemSettingResult<std::optional<std::string>> value(const std::string& place) override;
    SystemSettingOutcome setValue(const std::string& place, const std::optional<std::string>& value) override;
    std::vector<SystemSettingOutcome> setValues(const std::vector<WindowManagerKeyChange>& changes) override;

private:
    // The file changes go to: the one openbox reads, or the user's own when
    // openbox reads one outside the user's configuration folder.
    std::filesystem::path configFile() const;
    // The file openbox reads now, as it says.
    std::filesystem::path readFile() const;
    // The file to read `file`'s content from: itself, or for the user's own
    // file before it exists the system's.
    std::optional<std::filesystem::path> contentOf(const std::filesystem::path& file) const;
    std::filesystem::path userFile() const;
    // The configuration `file` holds now (see contentOf), parsed.
    SystemSettingResult<std::shared_ptr<_xmlDoc>> documentOf(const std::filesystem::path& file) const;

    const Options options_;
    std::mutex mutex_;
    const Logger logger_{"com.caldremon.tervalin.platform", "window-manager-keys"};
};

} // namespace platform
