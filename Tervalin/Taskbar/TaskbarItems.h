// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/WindowRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

// Every window of one application, in the order of the window list.
struct TaskbarWindowGroup {
    // The application's bundle identifier, or "pid-<process id>" for a
    // window without one.
    std::string id;
    // Of the group's first window.
    std::optional<std::string> bundleID;
    std::string appName;
    std::vector<vantrel::core::VantrelWindowRecord> windows;

    // The window a click, a hover or a close of the group acts on: its first
    // frontmost window, else its first window.
    std::optional<vantrel::core::VantrelWindowRecord> primaryWindow() const;
    // Where the group stands in the user's order: its bundle identifier, or
    // its id without one.
    const std::string& orderKey() const { return bundleID ? *bundleID : id; }

    bool operator==(const TaskbarWindowGroup&) const = default;
};

// One button of the strip: a pinned application without windows, or one
// running application's windows.
struct TaskbarItem {
    enum class Kind { pinned, group };

    Kind kind = Kind::pinned;
    // The pinned application (pinned items only).
    std::string pinnedBundleID;
    // The application's windows (group items only).
    TaskbarWindowGroup group;

    static TaskbarItem pinned(std::string bundleID) { return {Kind::pinned, std::move(bundleID), {}}; }
    static TaskbarItem forGroup(TaskbarWindowGroup group) { return {Kind::group, {}, std::move(group)}; }

    // The identity of the item's view, never stored: "pinned:<bundle id>"
    // or "group:<group id>".
    std::string id() const;
    // Its key in the user's order. A pin and the group of the same
    // application share it, so the application keeps its place when its
    // last window closes and when it opens one again.
    const std::string& orderKey() const { return kind == Kind::pinned ? pinnedBundleID : group.orderKey(); }

    bool operator==(const TaskbarItem&) const = default;
};

// The window's group key: its bundle identifier, or "pid-<process id>".
std::string taskbarGroupKey(const vantrel::core::VantrelWindowRecord& window);

// Groups the window list by application and sorts the groups: pinned
// applications first in pin order, then the others by name (ignoring case,
// in the system's name order), equal names by group id.
std::vector<TaskbarWindowGroup> groupTaskbarWindows(const std::vector<vantrel::core::VantrelWindowRecord>& windows,
                                                    const std::vector<std::string>& pinned);

// The pins, in pin order, that have no window in the list and are installed
// by `isInstalled`.
std::vector<std::string> taskbarPinsWithoutWindows(const std::vector<vantrel::core::VantrelWindowRecord>& windows,
                                                   const std::vector<std::string>& pinned,
                                                   const std::function<bool(const std::string&)>& isInstalled);

// The strip's items: the pins without windows, then the groups (the
// default order), rearranged by the user's order keys. Items whose key the
// order holds come first, as it orders them (a key's first place counts);
// the rest follow in the default order.
std::vector<TaskbarItem> orderTaskbarItems(const std::vector<std::string>& pinsWithoutWindows,
                                           std::vector<TaskbarWindowGroup> groups,
                                           const std::vector<std::string>& order);

// Moves the first `from` of `order` to the place of the first `to`: after
// it when moving towards the end, before it when moving towards the start.
// False, leaving the order alone, for equal keys or a key not in the order.
bool moveTaskbarOrderKey(std::vector<std::string>& order, const std::string& from, const std::string& to);

} // namespace tervalin::app
