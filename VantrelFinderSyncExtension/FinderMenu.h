// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Finder/FinderCutSet.h"

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace vantrel::finder_extension {

// Which context menu the file manager asks for: the one of selected items,
// or the one of a folder's background (also the sidebar's and the
// toolbar's, where a file manager has them).
enum class FinderMenuKind { selectedItems, container, sidebar, toolbar };

// The five actions, in menu order.
enum class FinderAction { openClipboardPath, cutSelectedItems, pasteMoveHere, createTextFile, createFolder };

// "Open Clipboard Path", "Cut with Tervalin", "Paste Move Here",
// "New Text File", "New Folder".
std::string_view finderActionTitle(FinderAction action);

// One line of the menu: an action, or a separator (no action).
struct FinderMenuEntry {
    std::optional<FinderAction> action;

    bool isSeparator() const { return !action.has_value(); }
    friend bool operator==(const FinderMenuEntry&, const FinderMenuEntry&) = default;
};

// What the file manager reports when it asks for a menu.
struct FinderMenuRequest {
    FinderMenuKind kind = FinderMenuKind::container;
    // The selected items in the file manager's order.
    std::vector<std::filesystem::path> selection;
    // The item the menu is for (the folder whose background was clicked).
    std::optional<std::filesystem::path> targeted;
};

// A menu to show, with what its actions act on.
struct FinderMenu {
    std::vector<FinderMenuEntry> entries;
    std::vector<std::filesystem::path> selection;
    std::optional<std::filesystem::path> targetFolder;

    friend bool operator==(const FinderMenu&, const FinderMenu&) = default;
};

// The menu for a request under this configuration and pending cut: nothing
// unless Windows mode is on, and nothing when no entry remains. "Open
// Clipboard Path" with the address-bar switch; with cut-and-move, "Cut with
// Tervalin" for a selection's own menu and "Paste Move Here" when a cut with
// items waits and a target folder exists; with the new-item switch and a
// target folder, "New Text File" and "New Folder". A separator stands
// between groups, never first and never twice in a row.
std::optional<FinderMenu> buildFinderMenu(const FinderMenuRequest& request, const vantrel::core::VantrelConfig& config,
                                          const std::optional<vantrel::core::FinderCutSet>& cutSet,
                                          const platform::FileManager& files);

// The same, reading the configuration and the cut set afresh from the
// shared folder. A configuration that cannot be loaded counts as the
// defaults (so no menu) and is logged; a cut set that cannot be read counts
// as none and is not.
std::optional<FinderMenu> finderMenuFromSharedFiles(const FinderMenuRequest& request, platform::FileManager& files);

} // namespace vantrel::finder_extension
