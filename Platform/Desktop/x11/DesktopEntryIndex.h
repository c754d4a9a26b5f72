// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One installed application as its desktop entry describes it. The id is
// the entry's desktop-file id without ".desktop" ("org.gnome.Nautilus",
// "xterm"): on this desktop it is what a bundle identifier is elsewhere.
struct DesktopEntry {
    std::string id;
    std::string name;
    // The WM_CLASS its windows carry, when the entry says (StartupWMClass).
    std::optional<std::string> startupWMClass;
    // An icon name of the theme, or a file path.
    std::optional<std::string> icon;

    bool operator==(const DesktopEntry&) const = default;
};

// The installed applications' desktop entries (read through GIO from the
// XDG data directories) and the lookup from a window to its application.
// A plain value: scan() makes a new one when the installed set may have
// changed.
class DesktopEntryIndex {
public:
    DesktopEntryIndex() = default;
    explicit DesktopEntryIndex(std::vector<DesktopEntry> entries) : entries_(std::move(entries)) {}
    // Every entry GIO lists for this user, hidden ones (NoDisplay) too.
    static DesktopEntryIndex scan();

    const std::vector<DesktopEntry>& entries() const { return entries_; }
    const DesktopEntry* byId(std::string_view id) const;

    // The entry of a window's application, first rule that finds one:
    // its GTK application id names an entry; an entry's StartupWMClass is
    // the window's class or instance name; an entry's id is the class or
    // instance name, ignoring case ("XTerm" finds xterm), or ends in
    // ".<class>" ("Nautilus" finds org.gnome.Nautilus).
    const DesktopEntry* match(std::string_view instanceName, std::string_view className,
                              const std::optional<std::string>& gtkApplicationId = std::nullopt) const;

private:
    std::vector<DesktopEntry> entries_;
};

} // namespace platform
