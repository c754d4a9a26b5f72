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
};

// The roles a backend itself gives elements.
struct AccessibilityRole {
    AccessibilityRole() = delete;

    static constexpr std::string_view systemWide = "AXSystemWide";
    static constexpr std::string_view application = "AXApplication";
    static constexpr std::string_view window = "AXWindow";
};

} // namespace platform
