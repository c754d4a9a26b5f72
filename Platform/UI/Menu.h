// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Modifier keys of a key equivalent, as the application names them. On
// Linux the command key is Control and the control key is the Super key.
enum KeyModifier : unsigned {
    noModifier = 0,
    commandModifier = 1u << 0,
    optionModifier = 1u << 1,
    controlModifier = 1u << 2,
    shiftModifier = 1u << 3,
};
using KeyModifiers = unsigned;

enum class MenuItemState { off, on, mixed };

// One entry of a menu: a command, a separator, or a submenu. A plain value,
// so models can build menus without a toolkit.
struct MenuItem {
    std::string title{};
    // The key of the shortcut ("," "q" " " "/"); empty: none.
    std::string keyEquivalent{};
    KeyModifiers modifiers = noModifier;
    // The shortcut as the menu shows it ("Ctrl+Q"), named by the
    // application as it names every chord; the toolkit's own name of it
    // ("Meta" for Super) never shows. Empty: no shortcut shown.
    std::string shortcutText{};
    std::function<void()> action{};
    bool enabled = true;
    MenuItemState state = MenuItemState::off;
    // A system symbol name ("camera.viewfinder"); empty: no image.
    std::string symbolName{};
    bool isSeparator = false;
    // A non-empty submenu makes the item open it instead of acting.
    std::vector<MenuItem> submenu{};

    static MenuItem separator()
    {
        MenuItem item;
        item.isSeparator = true;
        return item;
    }
};

struct Menu {
    std::string title{};
    std::vector<MenuItem> items{};
};

} // namespace platform
