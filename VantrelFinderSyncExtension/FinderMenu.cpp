// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/FinderMenu.h"

#include "VantrelFinderSyncExtension/FinderCutSetFile.h"
#include "VantrelFinderSyncExtension/FinderTargetFolder.h"

#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"

#include <exception>
#include <memory>

namespace vantrel::finder_extension {

using vantrel::core::VantrelConfig;

// Decides which entries the context menu shows and what its actions will act on.
// finderMenuFromSharedFiles loads the configuration and, when it matters, the pending cut, then
// passes both to buildFinderMenu. That function adds the entries group by group in a fixed order,
// each behind its configuration switch and, where needed, a selection, a target folder or a
// waiting cut. finderActionTitle supplies the caption of an action, or empty text for a value
// outside the enum.
std::string_view finderActionTitle(FinderAction action)
{
    switch (action) {
    case FinderAction::openClipboardPath: return "Open Clipboard Path";
    case FinderAction::cutSelectedItems: return "Cut with Tervalin";
    case FinderAction::pasteMoveHere: return "Paste Move Here";
    case FinderAction::createTextFile: return "New Text File";
    case FinderAction::createFolder: return "New Folder";
    }
    return {};
}

namespace {

void addItem(std::vector<FinderMenuEntry>& entries, FinderAction action) { entries.push_back({action}); }

// A group after earlier items starts with a separator.
void separateGroup(std::vector<FinderMenuEntry>& entries)
{
    // Emptiness is tested first because back() on an empty vector is undefined. The default entry
    // pushed here has no action, which is what makes it a separator.
    if (!entries.empty() && !entries.back().isSeparator())
        entries.push_back({});
}

} // namespace

std::optional<FinderMenu> buildFinderMenu(const FinderMenuRequest& request, const VantrelConfig& config,
                                          const std::optional<vantrel::core::FinderCutSet>& cutSet,
                                          const platform::FileManager& files)
{
    if (!config.windowsMode)
        return std::nullopt;
    FinderMenu menu;
    menu.selection = request.selection;
    menu.targetFolder = finderTargetFolder(request.targeted, request.selection, files);

    if (config.finder.addressBar)
        addItem(menu.entries, FinderAction::openClipboardPath);
    if (config.finder.cutPasteMove) {
        // A selection alone is not enough: a folder background request may carry one too, and it
        // gets no cut entry.
        if (!request.selection.empty() && request.kind == FinderMenuKind::selectedItems) {
            separateGroup(menu.entries);
            addItem(menu.entries, FinderAction::cutSelectedItems);
        }
        if (cutSet && !cutSet->files.empty() && menu.targetFolder) {
            separateGroup(menu.entries);
            addItem(menu.entries, FinderAction::pasteMoveHere);
        }
    }
    if (config.finder.newFileContextItems && menu.targetFolder) {
        // With every switch on, a selected item, a target folder and a waiting cut, the menu has 8
        // entries: 5 actions and 3 separators. If nothing came before, no separator is added and
        // the menu starts with the new text file.
        separateGroup(menu.entries);
        addItem(menu.entries, FinderAction::createTextFile);
        addItem(menu.entries, FinderAction::createFolder);
    }
    if (menu.entries.empty())
        return std::nullopt;
    return menu;
}

std::optional<FinderMenu> finderMenuFromSharedFiles(const FinderMenuRequest& request, platform::FileManager& files)
{
    // The extension has no ownership of the file manager; the store wants a
    // shared handle, so it gets one that owns nothing.
    const std::shared_ptr<platform::FileManager> borrowed(&files, [](platform::FileManager*) {});
    VantrelConfig config = VantrelConfig::defaults();
    try {
        config = vantrel::core::FileConfigStore(vantrel::core::AppGroupConfig::configURL(files), borrowed).load();
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::finderSync().error(
            std::string("Failed to load file manager extension config: ") + error.what());
    }
    // buildFinderMenu tests this as well; testing it here avoids reading the cut set when no menu
    // can come of it.
    if (!config.windowsMode)
        return std::nullopt;
    std::optional<vantrel::core::FinderCutSet> cutSet;
    // Read without the lock, so a menu never waits for a running paste. store() replaces the file
    // atomically, so the menu sees the old cut or the new one, not half of each.
    if (config.finder.cutPasteMove)
        cutSet = FinderCutSetFile(FinderCutSetFile::defaultLocation(files), files).read();
    return buildFinderMenu(request, config, cutSet, files);
}

} // namespace vantrel::finder_extension
