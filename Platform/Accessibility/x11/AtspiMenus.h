// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityError.h"
#include "Platform/Accessibility/AccessibilityResult.h"
#include "Platform/Accessibility/AccessibilityValue.h"
#include "Platform/Accessibility/x11/AtspiBus.h"
#include "Platform/Accessibility/x11/X11AccessibilityElement.h"

#include <memory>
#include <string_view>

#include <sys/types.h>

namespace platform {

// Applications' menu bars, read from the accessibility bus where an
// application exposes its user interface there, and shown with the roles
// and attributes of the Accessibility facility: the bar ("AXMenuBar"), its
// top-level entries ("AXMenuBarItem"), the untitled menus under them
// ("AXMenu") and their items ("AXMenuItem", a submenu's entry included).
// An application's bar is that of its active window, else of its first
// window that has one. Every call waits at most the timeout it is given.
class AtspiMenus {
public:
    explicit AtspiMenus(std::shared_ptr<AtspiBus> bus);

    // The application's menu bar; noValue when it exposes none.
    AccessibilityResult<AccessibilityValue> menuBar(pid_t processIdentifier, Duration timeout) const;
    // "AXRole", "AXTitle", "AXEnabled", "AXChildren" of a menu object.
    AccessibilityResult<AccessibilityValue> attribute(X11AccessibilityElement& element, std::string_view attribute,
                                                      Duration timeout) const;
    // "AXPress" chooses an item or opens a menu.
    AccessibilityError perform(const X11AccessibilityElement& element, std::string_view action,
                               Duration timeout) const;

private:
    std::optional<std::string> roleName(X11AccessibilityElement& element, Duration timeout) const;
    std::optional<std::vector<AtspiObject>> children(const AtspiObject& object, Duration timeout) const;
    std::optional<std::vector<std::uint32_t>> states(const AtspiObject& object, Duration timeout) const;
    std::optional<std::string> roleNameOf(const AtspiObject& object, Duration timeout) const;

    const std::shared_ptr<AtspiBus> bus_;
};

} // namespace platform
