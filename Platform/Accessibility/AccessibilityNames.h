// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace platform {

// The attribute names the system's Accessibility facility uses; every
// backend answers to these names.
struct AccessibilityAttribute {
    AccessibilityAttribute() = delete;

    static constexpr std::string_view role = "AXRole";
    static constexpr std::string_view subrole = "AXSubrole";
    static constexpr std::string_view title = "AXTitle";
    static constexpr std::string_view value = "AXValue";
    static constexpr std::string_view parent = "AXParent";
    static constexpr std::string_view children = "AXChildren";
    // The window an element lies in.
    static constexpr std::string_view window = "AXWindow";
    static constexpr std::string_view position = "AXPosition";
    static constexpr std::string_view size = "AXSize";
    // The element that shows a window's title.
    static constexpr std::string_view titleUIElement = "AXTitleUIElement";
    // Of an application: its focused element. Of the system-wide element:
    // the focused element of the application in front.
    static constexpr std::string_view focusedUIElement = "AXFocusedUIElement";
    // Of the system-wide element: the application in front.
    static constexpr std::string_view focusedApplication = "AXFocusedApplication";

    // Of an application: its windows, front to back, and the one with the
    // keyboard focus.
    static constexpr std::string_view windows = "AXWindows";
    static constexpr std::string_view focusedWindow = "AXFocusedWindow";
    // Of a window: a Boolean, settable to minimise or restore it.
    static constexpr std::string_view minimized = "AXMinimized";
    // Of a window: its number in the window server's list.
    static constexpr std::string_view windowNumber = "AXWindowNumber";
    // Of a window: the smallest and the largest size its application lets it
    // have (sizes; a window without a limit has no such attribute).
    static constexpr std::string_view minimumSize = "AXMinSize";
    static constexpr std::string_view maximumSize = "AXMaxSize";
    // Of a window: the button that closes it.
    static constexpr std::string_view closeButton = "AXCloseButton";
    // Of an application: a Boolean that some applications honour by
    // animating every frame change; writers switch it off around a move.
    static constexpr std::string_view enhancedUserInterface = "AXEnhancedUserInterface";
    // Of an application: its menu bar.
    static constexpr std::string_view menuBar = "AXMenuBar";
    // Of a control or menu item: a Boolean, false when it cannot be used.
    static constexpr std::string_view enabled = "AXEnabled";
};

// The actions an element may perform.
struct AccessibilityAction {
    AccessibilityAction() = delete;

    // Brings a window in front of its application's other windows.
    static constexpr std::string_view raise = "AXRaise";
    // Clicks a button, opens a menu or chooses a menu item.
    static constexpr std::string_view press = "AXPress";
};

// The subroles of the windows and window parts that backends make.
struct AccessibilitySubrole {
    AccessibilitySubrole() = delete;

    static constexpr std::string_view standardWindow = "AXStandardWindow";
    static constexpr std::string_view dialog = "AXDialog";
    static constexpr std::string_view floatingWindow = "AXFloatingWindow";
    static constexpr std::string_view closeButton = "AXCloseButton";
    static constexpr std::string_view unknown = "AXUnknown";
};

// What an application announces about its elements to the observers that
// asked for it (see AccessibilityObserver).
struct AccessibilityNotification {
    AccessibilityNotification() = delete;

    // A window's position changed; the element is the window.
    static constexpr std::string_view windowMoved = "AXWindowMoved";
    // A window's size changed; the element is the window.
    static constexpr std::string_view windowResized = "AXWindowResized";
    // Another window of the application took the focus; the element is that
    // window, or the application when none has it.
    static constexpr std::string_view focusedWindowChanged = "AXFocusedWindowChanged";
};

// The roles of the elements that backends make and programs look for.
struct AccessibilityRole {
    AccessibilityRole() = delete;

    static constexpr std::string_view systemWide = "AXSystemWide";
    static constexpr std::string_view application = "AXApplication";
    static constexpr std::string_view window = "AXWindow";
    static constexpr std::string_view button = "AXButton";
    static constexpr std::string_view menuBar = "AXMenuBar";
    // A top-level entry of a menu bar ("File", "Edit").
    static constexpr std::string_view menuBarItem = "AXMenuBarItem";
    static constexpr std::string_view menu = "AXMenu";
    static constexpr std::string_view menuItem = "AXMenuItem";
};

} // namespace platform
