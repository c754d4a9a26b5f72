// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarItemButtons.h"

#include "Tervalin/Taskbar/LabelWithSystemImage.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Taskbar/TaskbarModel.h"
#include "Tervalin/Taskbar/TaskbarUtilities.h"

#include "VantrelCore/Config/TaskbarConfig.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tervalin::app {

using platform::Menu;
using platform::MenuItem;
using vantrel::core::TaskbarAppCommand;
using vantrel::core::TaskbarAppMenuAction;
using vantrel::core::VantrelWindowRecord;

namespace {

// Converts byte by byte, so it suits the ASCII identifiers compared below rather than display
// text.
std::string lowercased(std::string_view text)
{
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Matches a word anywhere in the text, so "org.mozilla.firefox" matches "firefox". The text must
// already be lower case, since the words are.
bool containsAny(const std::string& text, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

// A disabled entry with no action set, used as the heading of both context menus.
MenuItem titleLine(std::string title)
{
    MenuItem item;
    item.title = std::move(title);
    item.enabled = false;
    return item;
}

// Wraps a single entry in a submenu, so the pin commands sit one level below the rest of the menu.
MenuItem options(MenuItem entry)
{
    MenuItem item;
    item.title = "Options";
    item.submenu.push_back(std::move(entry));
    return item;
}

} // namespace

// Judges by the command alone, except for the two window commands, which also look at the
// identifier, and Open Clipboard Path, which relies on the caller's `fileManager`. The action's
// title plays no part.
bool isOfferedAppMenuAction(const TaskbarAppMenuAction& action, const std::optional<std::string>& bundleID,
                            bool fileManager)
{
    const std::string identifier = bundleID.value_or("");
    const std::string lower = lowercased(identifier);
    switch (action.command) {
    // Browser names match as substrings, the entries of `exact` only as whole identifiers:
    // "org.gnome.Nautilus" is lowered and then found. New entries must be lower case or they never
    // match. A short one such as "code" has to stay in this list, because as a substring it would
    // also match "com.apple.dt.xcode".
    case TaskbarAppCommand::newWindow: {
        // The desktop's own file manager, terminals and code editors by
        // their desktop-entry ids, beside the other platform's identifiers
        // that configurations may carry.
        static constexpr std::array<std::string_view, 16> exact{
            "com.apple.safari",   "com.apple.finder",    "com.apple.terminal", "com.googlecode.iterm2",
            "com.microsoft.vscode", "com.apple.dt.xcode", "org.gnome.nautilus", "org.kde.dolphin",
            "thunar",             "nemo",                "org.gnome.terminal", "org.gnome.console",
            "org.kde.konsole",    "xfce4-terminal",      "code",               "org.gnome.texteditor"};
        return containsAny(lower, {"firefox", "chrome", "chromium", "brave", "edge"})
            || std::find(exact.begin(), exact.end(), lower) != exact.end();
    }
    case TaskbarAppCommand::newPrivateWindow:
        // Here "safari" is a substring like the other browser names, while a new window needs the
        // full Safari identifier.
        return containsAny(lower, {"firefox", "safari", "chrome", "chromium", "brave", "edge"});
    case TaskbarAppCommand::openClipboardPath:
        return fileManager;
    case TaskbarAppCommand::minimizeAll:
        return false;
    case TaskbarAppCommand::showAllWindows:
    case TaskbarAppCommand::hide:
    case TaskbarAppCommand::quit:
    case TaskbarAppCommand::menuItem:
        return true;
    }
    // Every case above returns, so this is reached only by a value that none of the cases names.
    return false;
}

TaskbarItemButtons::TaskbarItemButtons(VantrelSettingsModel& model, TaskbarModel& taskbar)
    : model_(model), taskbar_(taskbar)
{
}

// With no window to refer to, click and long press both identify the application by its bundle
// identifier. The handlers hold `this`, so the cell must not be used after this object is gone.
TaskbarCellContent TaskbarItemButtons::pinnedCell(const std::string& bundleID) const
{
    TaskbarCellContent cell;
    cell.title = taskbar_.windowList().appDisplayName(bundleID);
    cell.subtitle = "Pinned";
    cell.icon = {TaskbarCellIcon::Kind::application, bundleID, std::nullopt,
                 taskbar_.windowList().appIconName(bundleID)};
    // The identifier is captured by copy: the parameter is a reference and may be gone by the time
    // the button is clicked.
    cell.onActivate = [this, bundleID] { taskbar_.actions().clickTaskbarPinned(bundleID); };
    cell.onLongPress = [this, bundleID] {
        sendTaskbarAppCommand(TaskbarAppCommand::minimizeAll, std::nullopt, bundleID);
    };
    return cell;
}

// The primary window settles the subtitle, the icon's process and the click target. For three
// windows with none frontmost, the cell shows the first window's title, a count of 3 and no active
// mark.
TaskbarCellContent TaskbarItemButtons::groupCell(const TaskbarWindowGroup& group) const
{
    const std::optional<VantrelWindowRecord> primary = group.primaryWindow();
    // Agrees with the "Active" subtitle below, because primaryWindow() picks a frontmost window
    // whenever the group has one.
    const bool frontmost = std::any_of(group.windows.begin(), group.windows.end(),
                                       [](const VantrelWindowRecord& window) { return window.isFrontmost; });
    TaskbarCellContent cell;
    cell.title = group.appName;
    if (!primary)
        cell.subtitle = "Running";
    else if (primary->isFrontmost)
        cell.subtitle = "Active";
    else
        cell.subtitle = primary->title;
    cell.icon = {TaskbarCellIcon::Kind::application, group.bundleID,
                 primary ? std::optional<std::int32_t>(primary->processID) : std::nullopt,
                 group.bundleID ? taskbar_.windowList().appIconName(*group.bundleID) : std::string()};
    cell.isActive = frontmost;
    // A single window leaves the count unset; it is filled in from two windows on.
    if (group.windows.size() >= 2)
        cell.count = static_cast<int>(group.windows.size());
    cell.isRunning = !group.windows.empty();
    // Prefers the window, then the application as if it were a pin. With neither, the click gets a
    // handler that does nothing.
    if (primary)
        cell.onActivate = [this, window = *primary] { taskbar_.actions().clickTaskbarWindow(window); };
    else if (group.bundleID)
        cell.onActivate = [this, bundleID = *group.bundleID] { taskbar_.actions().clickTaskbarPinned(bundleID); };
    else
        cell.onActivate = [] {};
    // The long press names the application even when the group carries no identifier but its
    // primary window does. Both values may still be empty, and they are passed on that way.
    std::optional<std::string> bundleID = group.bundleID;
    if (!bundleID && primary)
        bundleID = primary->bundleID;
    cell.onLongPress = [this, primary, bundleID] {
        sendTaskbarAppCommand(TaskbarAppCommand::minimizeAll, primary, bundleID);
    };
    return cell;
}

void TaskbarItemButtons::pinnedHoverEntered(const std::string& bundleID) const
{
    taskbar_.actions().refreshTaskbarAppMenuActions(bundleID);
}

// A group without windows gets neither the menu refresh nor a preview. One without a bundle
// identifier still gets its preview.
void TaskbarItemButtons::groupHoverEntered(const TaskbarWindowGroup& group) const
{
    const auto primary = group.primaryWindow();
    if (!primary)
        return;
    if (group.bundleID)
        taskbar_.actions().refreshTaskbarAppMenuActions(group.bundleID);
    taskbar_.previews().beginTaskbarPreviewHover(*primary, group.windows);
}

// The preview is ended by naming the primary window, so the group passed in must still hold its
// windows; an empty one ends nothing.
void TaskbarItemButtons::groupDisappeared(const TaskbarWindowGroup& group) const
{
    if (const auto primary = group.primaryWindow())
        taskbar_.previews().endTaskbarPreviewHover(primary);
}

// Cells, menus and chosen application actions all send through here, which is what makes the
// preview disappear for each of them. The window and the identifier are both optional: pinned
// items send only the identifier.
void TaskbarItemButtons::sendTaskbarAppCommand(TaskbarAppCommand command, std::optional<VantrelWindowRecord> window,
                                               std::optional<std::string> bundleID,
                                               std::optional<std::vector<std::string>> menuPath) const
{
    taskbar_.previews().hideTaskbarPreview();
    taskbar_.actions().performTaskbarAppCommand(
        {command, std::move(window), std::move(bundleID), std::move(menuPath)});
}

// Edits a copy of the whole configuration and hands it back through updateConfig, so the stored
// one is never changed in place.
void TaskbarItemButtons::unpinTaskbarApp(const std::string& bundleID) const
{
    vantrel::core::VantrelConfig changed = model_.config.get();
    std::erase(changed.taskbar.pinned, bundleID);
    model_.updateConfig(std::move(changed));
}

void TaskbarItemButtons::chooseAppMenuAction(const TaskbarAppMenuAction& action, const std::string& bundleID,
                                             const std::optional<VantrelWindowRecord>& window) const
{
    // Needed for the clipboard branch, which returns before reaching sendTaskbarAppCommand and its
    // own hiding of the preview.
    taskbar_.previews().hideTaskbarPreview();
    if (action.command == TaskbarAppCommand::openClipboardPath) {
        // Carried out here: nothing goes to the window agent.
        taskbar_.clipboardPath().openClipboardPath();
        return;
    }
    // With a window, the identifier comes from the window's record and `bundleID` is not used. The
    // menu path travels along in both cases.
    if (window)
        sendTaskbarAppCommand(action.command, window, window->bundleID, action.menuPath);
    else
        sendTaskbarAppCommand(action.command, std::nullopt, bundleID, action.menuPath);
}

// Turns the actions the model holds for the application into menu entries, in their given order.
// The hover methods ask for those actions to be refreshed; this one only reads them. Without an
// identifier the result is empty.
std::vector<MenuItem> TaskbarItemButtons::appMenuItems(const std::optional<std::string>& bundleID,
                                                       const std::optional<VantrelWindowRecord>& window) const
{
    std::vector<MenuItem> items;
    if (!bundleID)
        return items;
    for (const TaskbarAppMenuAction& action : taskbar_.actions().appMenuActions(bundleID)) {
        if (!isOfferedAppMenuAction(action, bundleID, taskbar_.actions().isFileManager(*bundleID)))
            continue;
        // The action, identifier and window are captured by copy, because the loop's reference
        // ends long before the user picks the entry.
        items.push_back(labelWithSystemImage(action.title, std::string(taskbarMenuSymbolName(action.title, action.command)),
                                 [this, action, identifier = *bundleID, window] {
                                     chooseAppMenuAction(action, identifier, window);
                                 }));
    }
    return items;
}

// Every command here goes by bundle identifier, as a pin has no window. Unpinning changes the
// configuration, while Open and Quit go through the taskbar's actions.
Menu TaskbarItemButtons::pinnedMenu(const std::string& bundleID) const
{
    Menu menu;
    menu.items.push_back(titleLine(taskbar_.windowList().appDisplayName(bundleID)));
    menu.items.push_back(MenuItem::separator());
    menu.items.push_back(labelWithSystemImage("Open", "arrow.up.forward.app",
                                  [this, bundleID] { taskbar_.actions().clickTaskbarPinned(bundleID); }));
    for (MenuItem& item : appMenuItems(bundleID, std::nullopt))
        menu.items.push_back(std::move(item));
    menu.items.push_back(MenuItem::separator());
    menu.items.push_back(options(
        labelWithSystemImage("Unpin from Taskbar", "pin.slash", [this, bundleID] { unpinTaskbarApp(bundleID); })));
    menu.items.push_back(labelWithSystemImage("Quit", "power", [this, bundleID] {
        sendTaskbarAppCommand(TaskbarAppCommand::quit, std::nullopt, bundleID);
    }));
    return menu;
}

std::optional<Menu> TaskbarItemButtons::groupMenu(const TaskbarWindowGroup& group) const
{
    const std::optional<VantrelWindowRecord> primary = group.primaryWindow();
    if (!primary)
        return std::nullopt;
    // The handlers below keep this copy, so the menu goes on acting on the window it was built for
    // even if another becomes primary while it is open.
    const VantrelWindowRecord window = *primary;
    // Builds a handler for one command. The inner lambda copies everything it needs, so it stays
    // valid after this method returns.
    const auto command = [this, window](TaskbarAppCommand which) {
        return [this, window, which] { sendTaskbarAppCommand(which, window, window.bundleID); };
    };

    Menu menu;
    menu.items.push_back(titleLine(group.appName));
    menu.items.push_back(MenuItem::separator());
    for (MenuItem& item : appMenuItems(group.bundleID, window))
        menu.items.push_back(std::move(item));
    menu.items.push_back(MenuItem::separator());
    menu.items.push_back(labelWithSystemImage("Show All Windows", "rectangle.stack", command(TaskbarAppCommand::showAllWindows)));
    menu.items.push_back(labelWithSystemImage("Hide", "eye.slash", command(TaskbarAppCommand::hide)));
    menu.items.push_back(labelWithSystemImage("Quit", "power", command(TaskbarAppCommand::quit)));
    menu.items.push_back(MenuItem::separator());
    // Only the label depends on the frontmost state; both variants send the same click as the
    // button itself.
    menu.items.push_back(labelWithSystemImage(window.isFrontmost ? "Minimize" : "Activate", "",
                                  [this, window] { taskbar_.actions().clickTaskbarWindow(window); }));
    // Pins are stored by bundle identifier, so a group without one gets no Options entry.
    if (group.bundleID) {
        const std::string bundleID = *group.bundleID;
        const auto& pinned = model_.config.get().taskbar.pinned;
        // Shows the one command that applies now. Unpinning edits the configuration here, whereas
        // pinning is left to the taskbar's actions.
        if (std::find(pinned.begin(), pinned.end(), bundleID) != pinned.end())
            menu.items.push_back(options(
                labelWithSystemImage("Unpin from Taskbar", "pin.slash", [this, bundleID] { unpinTaskbarApp(bundleID); })));
        else
            menu.items.push_back(options(labelWithSystemImage("Pin to Taskbar", "pin",
                                                  [this, bundleID] { taskbar_.actions().pinTaskbarApp(bundleID); })));
    }
    // Acts on the primary window alone, unlike Quit, which is a command for the application.
    menu.items.push_back(
        labelWithSystemImage("Close", "xmark", [this, window] { taskbar_.actions().closeTaskbarWindow(window); }));
    return menu;
}

} // namespace tervalin::app
