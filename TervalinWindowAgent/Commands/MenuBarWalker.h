// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"
#include "VantrelCore/Geometry/TaskbarAppCommand.h"

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tervalin::window_agent {

class WindowAgentController;

// Walks an application's menu bar through Accessibility: presses an item by
// title anywhere in it or by its path from a top menu, and collects the
// entries of the "File", "Go" and "Window" menus that the taskbar offers.
// Titles are compared normalised (see normalizedMenuTitle). A menu whose
// items the application builds only when it opens is opened first (and
// left open). Runs inside actions on the Accessibility queue.
class MenuBarWalker {
public:
    static constexpr int deepestPress = 8;
    static constexpr int deepestCollect = 5;
    // How long a menu just opened is given to build its items.
    static constexpr std::chrono::milliseconds menuOpenPause{20};

    explicit MenuBarWalker(WindowAgentController& controller) : controller_(controller) {}

    // An enabled item (or one that does not say) titled one of `titles`.
    bool pressMenuItem(pid_t processIdentifier, const std::vector<std::string>& titles);
    // The item at the end of `path`; the first top menu that matches a
    // component decides, later ones with the same title are not tried.
    bool pressMenuPath(pid_t processIdentifier, const std::vector<std::string>& path);
    // The offered entries, each once, in menu order.
    std::vector<vantrel::core::TaskbarAppMenuAction> menuActions(pid_t processIdentifier);

    std::vector<platform::AccessibilityElement> menuChildren(const platform::AccessibilityElement& element, int depth);

private:
    std::optional<platform::AccessibilityElement> menuBar(pid_t processIdentifier);
    bool pressTitled(const platform::AccessibilityElement& element, const std::vector<std::string>& titles, int depth);
    bool pressPath(const platform::AccessibilityElement& element, const std::vector<std::string>& path,
                   std::size_t next, int depth);
    // True when it was pressed.
    bool pressIfEnabled(const platform::AccessibilityElement& element);
    void collect(const platform::AccessibilityElement& element, const std::vector<std::string>& path, int depth,
                 std::vector<vantrel::core::TaskbarAppMenuAction>& actions);

    WindowAgentController& controller_;
};

} // namespace tervalin::window_agent
