// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelFinderSyncExtension/FinderMenu.h"

#include <glib-object.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

typedef struct _GFile GFile;

// What the file-manager modules share: the menu in the form a file manager's
// menu provider hands out, and the start of the helper for a chosen item.
// Plain GLib, so each module adds only its own file manager's types.
namespace vantrel::finder_extension {

// One line of a file manager's menu: a separator, or an item whose
// activation starts the helper with `arguments`.
struct FileManagerMenuItem {
    bool separator = false;
    // Unique within the menu ("Tervalin::PasteMoveHere").
    std::string name;
    std::string label;
    std::vector<std::string> arguments;
};

// The local paths of a list of GFile; items without one (a network or trash
// location) are left out.
std::vector<std::filesystem::path> localPaths(GList* locations);

// The lines of the menu for a request, read afresh from the shared files;
// empty when there is no menu. Never throws.
std::vector<FileManagerMenuItem> fileManagerMenuItems(const FinderMenuRequest& request);

// The menu for the selected items at `locations`, a list of GFile that this
// releases with its references. It targets the folder holding the first
// selected item, the folder the file manager shows.
std::vector<FileManagerMenuItem> selectionMenuItems(GList* locations);

// The menu for the background of the folder at `folder`, a GFile reference
// that this releases; null when the file manager names no folder.
std::vector<FileManagerMenuItem> backgroundMenuItems(GFile* folder);

// Makes an activation of `menuItem`, a file manager's menu item object,
// start the helper with `arguments`, for as long as the item lives.
void startHelperOnActivate(gpointer menuItem, const std::vector<std::string>& arguments);

// Registers the module's menu provider with the file manager: a plain
// GObject type called `typeName` whose `menuProviderInterface` `init` fills.
GType registerMenuProvider(GTypeModule* module, const char* typeName, GType menuProviderInterface,
                           GInterfaceInitFunc init);

// Starts the helper for this module (fileActionsHelperFor) with the
// arguments, as an argument vector and detached, and logs the outcome. A
// helper that does not start (too large a cut, none installed) is told to
// the user through the desktop's notifications, and a cut that did not
// start leaves nothing cut. Never throws.
void startFileActionsHelper(const std::vector<std::string>& arguments);

// The program folder the installed modules belong to:
// <prefix>/libexec/tervalin of the prefix they were built for.
std::filesystem::path installedProgramFolder();

// The helper the module at `modulePath` starts. A module in a program folder
// (a build tree's, where it lies beside the helper; found through the link
// by which the file manager loads it) starts the helper there; any other
// module (the installed one, a file in the file manager's own folder)
// starts the helper in `installed`. Nothing when that helper is missing,
// not an executable file, or a link out of its folder.
std::optional<std::filesystem::path>
fileActionsHelperFor(const std::filesystem::path& modulePath,
                     const std::filesystem::path& installed = installedProgramFolder());

// Where the start goes: 0 for started, else an errno-like value. The one
// seam through which a test host sees what a module would start.
using SpawnFunction = int (*)(const char* const* argv);
void setSpawnFunction(SpawnFunction spawn);

} // namespace vantrel::finder_extension
