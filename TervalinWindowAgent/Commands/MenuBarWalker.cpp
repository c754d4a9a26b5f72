// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Commands/MenuBarWalker.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Commands/MenuVocabulary.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <algorithm>
#include <set>
#include <variant>

namespace tervalin::window_agent {

using platform::AccessibilityAttribute;
using platform::AccessibilityElement;

// Presses or collects menu items by recursing down from an application's menu bar, which is read
// afresh for each walk. The walks get children through menuChildren, which may open a menu to have
// it filled. Depth is counted from where a walk starts: the menu bar for the two ways of pressing,
// a top menu for collecting. It limits the recursion and also decides which elements may be
// opened.
std::optional<AccessibilityElement> MenuBarWalker::menuBar(pid_t processIdentifier)
{
    auto& access = controller_.accessibility();
    return access.element(access.applicationElement(processIdentifier), AccessibilityAttribute::menuBar);
}

std::vector<AccessibilityElement> MenuBarWalker::menuChildren(const AccessibilityElement& element, int depth)
{
    auto& access = controller_.accessibility();
    auto children = access.children(element);
    // A menu-bar item is at depth 1 when the walk began at the bar and at depth 0 when collect
    // began at the item itself; the limit of 2 admits both. An unreadable role does not equal
    // menuBarItem, so such an element is not opened.
    if (children.empty() && depth < 2 &&
        access.string(element, AccessibilityAttribute::role) == platform::AccessibilityRole::menuBarItem) {
        // Opening the menu makes the application build its items.
        access.perform(element, platform::AccessibilityAction::press);
        controller_.backends().pause(menuOpenPause);
        // May still be empty after the pause; callers then treat the element as having no
        // children.
        children = access.children(element);
    }
    return children;
}

bool MenuBarWalker::pressIfEnabled(const AccessibilityElement& element)
{
    auto& access = controller_.accessibility();
    // An optional equals false only when it holds false. An attribute that cannot be read compares
    // unequal, so the press is still tried.
    if (access.boolean(element, AccessibilityAttribute::enabled) == false)
        return false;
    return access.perform(element, platform::AccessibilityAction::press);
}

bool MenuBarWalker::pressMenuItem(pid_t processIdentifier, const std::vector<std::string>& titles)
{
    const auto bar = menuBar(processIdentifier);
    if (!bar)
        return false;
    std::vector<std::string> wanted;
    for (const auto& title : titles)
        wanted.push_back(normalizedMenuTitle(title));
    return pressTitled(*bar, wanted, 0);
}

bool MenuBarWalker::pressTitled(const AccessibilityElement& element, const std::vector<std::string>& titles, int depth)
{
    // With a limit of 8, elements at depths 0 to 7 are looked at, the menu bar itself being depth
    // 0.
    if (depth >= deepestPress)
        return false;
    const auto title = controller_.accessibility().title(element);
    // The order of the titles gives no preference: the first element in the walk that matches one
    // of them is tried. If it is disabled or the press fails, the search goes on below it and then
    // among its siblings.
    if (title && std::find(titles.begin(), titles.end(), normalizedMenuTitle(*title)) != titles.end() &&
        pressIfEnabled(element))
        return true;
    for (const auto& child : menuChildren(element, depth)) {
        if (pressTitled(child, titles, depth + 1))
            return true;
    }
    return false;
}

bool MenuBarWalker::pressMenuPath(pid_t processIdentifier, const std::vector<std::string>& path)
{
    const auto bar = menuBar(processIdentifier);
    if (!bar)
        return false;
    std::vector<std::string> wanted;
    for (const auto& component : path)
        wanted.push_back(normalizedMenuTitle(component));
    return pressPath(*bar, wanted, 0, 0);
}

bool MenuBarWalker::pressPath(const AccessibilityElement& element, const std::vector<std::string>& path,
                              std::size_t next, int depth)
{
    // The first test also makes an empty path fail at once.
    if (next >= path.size() || depth >= deepestPress)
        return false;
    // For the path "file", "new window": the File item matches and moves next to 1, the untitled
    // menu below it leaves next at 1, and "new window" is then the last component and is pressed.
    for (const auto& child : menuChildren(element, depth)) {
        const auto title = normalizedMenuTitle(controller_.accessibility().title(child).value_or(""));
        // An unreadable title counts as empty too. Since next does not advance here, only the
        // depth limit bounds a chain of such containers.
        if (title.empty()) {
            // An untitled container, such as the menu under a menu-bar item.
            if (pressPath(child, path, next, depth + 1))
                return true;
        } else if (title == path[next]) {
            // Returning straight away commits the walk to this child, even when the rest of the
            // path is not found below it or the final item is disabled.
            if (next + 1 < path.size())
                return pressPath(child, path, next + 1, depth + 1);
            return pressIfEnabled(child);
        }
    }
    return false;
}

std::vector<vantrel::core::TaskbarAppMenuAction> MenuBarWalker::menuActions(pid_t processIdentifier)
{
    std::vector<vantrel::core::TaskbarAppMenuAction> actions;
    const auto bar = menuBar(processIdentifier);
    if (!bar)
        return actions;
    auto& access = controller_.accessibility();
    const auto topMenus = access.read(*bar, AccessibilityAttribute::children);
    // Null when the value is of another kind than a list of elements. The pointer looks into
    // topMenus, which must stay alive through the loop.
    const auto* tops = topMenus ? std::get_if<std::vector<AccessibilityElement>>(&*topMenus) : nullptr;
    if (!tops)
        return actions;
    for (const auto& top : *tops) {
        const auto title = access.title(top).value_or("");
        if (isScannedTopMenu(normalizedMenuTitle(title)))
            collect(top, {title}, 0, actions);
    }
    std::set<std::string> seen;
    // insert reports false for an id already in the set, so the first entry with that id stays and
    // later ones go.
    std::erase_if(actions, [&](const auto& action) { return !seen.insert(action.id).second; });
    return actions;
}

void MenuBarWalker::collect(const AccessibilityElement& element, const std::vector<std::string>& path, int depth,
                            std::vector<vantrel::core::TaskbarAppMenuAction>& actions)
{
    if (depth >= deepestCollect)
        return;
    auto& access = controller_.accessibility();
    for (const auto& child : menuChildren(element, depth)) {
        const auto title = access.title(child).value_or("");
        // Untitled containers add nothing to the path, which matches how pressPath steps through
        // them without using up a component.
        auto childPath = path;
        if (!title.empty())
            childPath.push_back(title);
        const auto normalized = normalizedMenuTitle(title);
        // As in pressIfEnabled, an item that does not say whether it is enabled is kept; only a
        // definite false drops it.
        if (!title.empty() &&
            access.string(child, AccessibilityAttribute::role) == platform::AccessibilityRole::menuItem &&
            access.boolean(child, AccessibilityAttribute::enabled) != false && isOfferedMenuEntry(normalized)) {
            std::string id;
            // A path of "File" and "New Window…" gives the id "file>new window".
            for (std::size_t index = 0; index < childPath.size(); ++index)
                id += (index == 0 ? "" : ">") + normalizedMenuTitle(childPath[index]);
            // The path keeps the raw titles; pressMenuPath normalises them itself.
            actions.push_back({id, menuTitleWithoutEllipsis(title), appCommand(normalized), childPath});
        }
        // Goes on below every child, offered or not, so entries in submenus are found as well.
        collect(child, childPath, depth + 1, actions);
    }
}

} // namespace tervalin::window_agent
