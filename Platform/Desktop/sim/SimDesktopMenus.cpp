// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted menu bars of the simulated applications: the elements a menu
// walk finds, and what pressing them does.

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Desktop/sim/SimDesktop.h"

namespace platform {

namespace {

using Attribute = AccessibilityAttribute;

// The attribute maps and setAttribute are given std::string, which a string_view does not convert
// to implicitly.
std::string text(std::string_view value) { return std::string(value); }

SimAccessibilityAttributes menuAttributes(std::string_view role, const std::string& title, std::optional<bool> enabled)
{
    SimAccessibilityAttributes attributes{{text(Attribute::role), text(role)}, {text(Attribute::title), title}};
    // Tests whether a value is present, not what it is: false is still written as an attribute,
    // and only nothing leaves it out.
    if (enabled)
        attributes.emplace(text(Attribute::enabled), *enabled);
    return attributes;
}

} // namespace

void SimDesktop::setMenuBar(pid_t processIdentifier, std::vector<SimMenuItem> menus, bool builtWhenOpened)
{
    std::lock_guard lock(mutex_);
    auto& app = applicationEntry(processIdentifier);
    // A second call replaces the menu bar, so the old element goes before the new one is added.
    if (const auto previous = accessibility_.attributeValue(app.element, Attribute::menuBar); previous) {
        if (const auto* bar = std::get_if<AccessibilityElement>(&previous.value()))
            accessibility_.removeElement(*bar);
    }
    // The list holds the entries of every application, so only this one's are dropped. The record
    // of items already pressed stays.
    std::erase_if(menus_, [&](const MenuEntry& entry) { return entry.processIdentifier == processIdentifier; });

    const auto bar = accessibility_.addElement(app.element, {{text(Attribute::role), text(AccessibilityRole::menuBar)}});
    accessibility_.setAttribute(app.element, text(Attribute::menuBar), bar);
    for (auto& menu : menus) {
        const auto item =
            accessibility_.addElement(bar, menuAttributes(AccessibilityRole::menuBarItem, menu.title, menu.enabled));
        MenuEntry entry{processIdentifier, item, {menu.title}, true, menu.enabled, std::nullopt};
        // Held back here, the items get neither elements nor entries until menuPressed builds them
        // on the first press.
        if (builtWhenOpened)
            entry.pendingItems = std::move(menu.items);
        else
            addMenuItems(processIdentifier, item, entry.path, menu.items, false);
        menus_.push_back(std::move(entry));
    }
}

void SimDesktop::addMenuItems(pid_t processIdentifier, const AccessibilityElement& parent,
                              const std::vector<std::string>& path, const std::vector<SimMenuItem>& items,
                              bool builtWhenOpened)
{
    // Ends the recursion: an item without a submenu gets no empty menu element below it.
    if (items.empty())
        return;
    const auto menu = accessibility_.addElement(parent, {{text(Attribute::role), text(AccessibilityRole::menu)}});
    for (const auto& item : items) {
        const auto element =
            accessibility_.addElement(menu, menuAttributes(AccessibilityRole::menuItem, item.title, item.enabled));
        auto itemPath = path;
        // Under the path {"File"}, an item "Recent" gets {"File", "Recent"}, and its own items
        // extend that in turn.
        itemPath.push_back(item.title);
        addMenuItems(processIdentifier, element, itemPath, item.items, builtWhenOpened);
        // Comes after the recursive call, which still reads itemPath before it is moved away here.
        // Submenu items therefore precede their parent in the list, which is harmless as lookup
        // goes by element.
        menus_.push_back({processIdentifier, element, std::move(itemPath), false, item.enabled, std::nullopt});
    }
}

// The pointer goes into menus_, so it holds only until an entry is added or erased. The caller
// must have locked mutex_.
SimDesktop::MenuEntry* SimDesktop::menuEntryWithElement(const AccessibilityElement& element)
{
    for (auto& entry : menus_) {
        if (entry.element == element)
            return &entry;
    }
    return nullptr;
}

// Opening a menu builds it when it is built late; choosing an item that can
// be used records it. A disabled item does nothing.
std::optional<AccessibilityError> SimDesktop::menuPressed(MenuEntry& entry)
{
    if (entry.isMenuBarItem) {
        if (entry.pendingItems) {
            // Everything needed is taken out of the entry first: addMenuItems appends to menus_,
            // which may reallocate and leave the entry reference dangling.
            const auto items = std::move(*entry.pendingItems);
            // Cleared so that a second press does not build the same items again.
            entry.pendingItems.reset();
            const auto pid = entry.processIdentifier;
            const auto element = entry.element;
            const auto path = entry.path;
            addMenuItems(pid, element, path, items, false);
        }
        return AccessibilityError::success;
    }
    // An empty optional does not equal false, so an item that does not say whether it is enabled
    // can still be pressed.
    if (entry.enabled == false)
        return AccessibilityError::cannotComplete;
    applicationEntry(entry.processIdentifier).pressedMenuItems.push_back(entry.path);
    return AccessibilityError::success;
}

std::vector<std::vector<std::string>> SimDesktop::pressedMenuItems(pid_t processIdentifier) const
{
    std::lock_guard lock(mutex_);
    const auto found = applications_.find(processIdentifier);
    if (found == applications_.end())
        throw std::invalid_argument("no application with process " + std::to_string(processIdentifier));
    return found->second.pressedMenuItems;
}

} // namespace platform
