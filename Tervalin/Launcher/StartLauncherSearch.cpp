// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/StartLauncherSearch.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/LauncherModel.h"
#include "Tervalin/Settings/TextMatching.h"

#include "Platform/Foundation/Overloaded.h"
#include "Platform/Foundation/Text/CaseFolding.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Built in place: a moved temporary of the variant makes GCC warn
// falsely about uninitialised strings.
template <class T>
void append(std::vector<StartLauncherSearchItem>& items, T value)
{
    items.emplace_back();
    items.back().value.emplace<T>(std::move(value));
}

} // namespace

std::string StartLauncherSearchItem::id() const
{
    // The prefix keeps the kinds apart, so an application and a file with the same id text still
    // get different ids.
    return std::visit(platform::Overloaded{
                          [](const LauncherAppRecord& app) { return "app:" + app.id; },
                          [](SettingsSection section) { return "setting:" + std::string(rawValue(section)); },
                          [](const LauncherFileRecord& file) { return "file:" + file.id; },
                      },
                      value);
}

StartLauncherSearch::StartLauncherSearch(VantrelSettingsModel& model, LauncherModel& launcher, Actions actions)
    : model_(model), launcher_(launcher), actions_(std::move(actions))
{
}

void StartLauncherSearch::setQuery(std::string query)
{
    // Setting the same text again keeps the selection and starts no second file search.
    if (query == query_)
        return;
    query_ = std::move(query);
    selectedIndex_ = 0;
    keyboardSelectionActive_ = false;
    launcher_.fileSearch().searchLauncherFiles(query_);
}

void StartLauncherSearch::launcherShown()
{
    setQuery({});
    // Repeated here because setQuery returns early when the text was already empty, which would
    // leave the old selection in place.
    selectedIndex_ = 0;
    keyboardSelectionActive_ = false;
}

void StartLauncherSearch::appeared()
{
    selectedIndex_ = 0;
    keyboardSelectionActive_ = false;
    // Searches even though the text has not changed, which setQuery would not do.
    launcher_.fileSearch().searchLauncherFiles(query_);
}

bool StartLauncherSearch::isSearching() const { return !platform::trimWhiteSpace(query_).empty(); }

std::vector<StartLauncherSearchItem> StartLauncherSearch::searchResults() const
{
    const vantrel::core::LauncherConfig& config = model_.config.get().launcher;
    std::vector<StartLauncherSearchItem> results;
    if (config.searchApps)
        for (LauncherAppRecord& app : launcher_.catalogue().filteredLauncherApps(query_))
            append(results, std::move(app));
    // Settings are matched against the trimmed text, while the catalogue gets the text as typed.
    // Blank text lists no settings.
    const std::string_view trimmed = platform::trimWhiteSpace(query_);
    if (config.searchSettings && !trimmed.empty())
        for (const SettingsSectionInfo& info : settingsSectionTable)
            if (info.section != SettingsSection::about
                && settings::localizedCaseInsensitiveContains(info.title, trimmed))
                append(results, info.section);
    // Only reads what the settings model holds now; the search itself is started by setQuery and
    // appeared.
    if (config.searchFiles)
        for (const LauncherFileRecord& file : model_.launcherFiles.get())
            append(results, file);
    return results;
}

std::vector<StartLauncherSearchItem> StartLauncherSearch::navigableItems() const
{
    if (isSearching())
        return searchResults();
    std::vector<StartLauncherSearchItem> items;
    for (LauncherAppRecord& app : launcher_.items().pinnedLauncherApps())
        append(items, std::move(app));
    // Nothing here removes the pinned applications from the second part, so one may occur twice
    // with the same id. The selection is therefore an index, not an id.
    for (const LauncherAppRecord& app : model_.launcherApps.get())
        append(items, app);
    return items;
}

std::vector<LauncherAppRecord> StartLauncherSearch::recommendedApps() const
{
    std::vector<LauncherAppRecord> recent = launcher_.items().recentLauncherApps();
    if (recent.size() > recommendedLimit)
        recent.resize(recommendedLimit);
    return recent;
}

void StartLauncherSearch::moveSelection(LauncherMoveDirection direction)
{
    const bool searching = isSearching();
    // Only the start page marks the keyboard selection as active; moving through search results
    // leaves the flag as it was.
    if (!searching)
        keyboardSelectionActive_ = true;
    const int count = static_cast<int>(navigableItems().size());
    if (count == 0) {
        selectedIndex_ = 0;
        return;
    }
    // Results form a single column, so up and down move by one; on the start page they move by a
    // row of eight tiles.
    const int row = searching ? 1 : gridColumnCount;
    int step = 0;
    switch (direction) {
    case LauncherMoveDirection::up: step = -row; break;
    case LauncherMoveDirection::down: step = row; break;
    case LauncherMoveDirection::left: step = -1; break;
    case LauncherMoveDirection::right: step = 1; break;
    case LauncherMoveDirection::other: break;
    }
    // The selection stops at the ends and does not wrap. With 10 tiles, down from 3 aims at 11 and
    // lands on 9; up from 3 aims at -5 and lands on 0.
    selectedIndex_ = std::clamp(selectedIndex_ + step, 0, count - 1);
}

void StartLauncherSearch::activateSelection()
{
    const std::vector<StartLauncherSearchItem> items = navigableItems();
    if (items.empty())
        return;
    // The list is computed afresh and may have shrunk since the last key press: with the selection
    // at 9 and only 4 items left, the first item is opened.
    const bool inRange = selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(items.size());
    activate(items[inRange ? static_cast<std::size_t>(selectedIndex_) : 0]);
}

void StartLauncherSearch::activate(const StartLauncherSearchItem& item)
{
    LauncherItems& items = launcher_.items();
    // Nothing is opened yet: this only builds the operation, which holds copies of the record
    // because the item may be gone by the time it runs.
    std::function<void()> operation = std::visit(
        platform::Overloaded{
            [&items](const LauncherAppRecord& app) -> std::function<void()> {
                return [&items, app] { items.openLauncherApp(app); };
            },
            [this](SettingsSection section) -> std::function<void()> {
                // The callback is copied instead of capturing this object, so the operation does
                // not depend on the search object still existing.
                return [show = actions_.showSettings, section] {
                    if (show)
                        show(section);
                };
            },
            [&items](const LauncherFileRecord& file) -> std::function<void()> {
                return [&items, file] { items.openLauncherFile(file); };
            },
        },
        item.value);
    // The operation runs only through this gate; when none was given, activating an item does
    // nothing.
    if (actions_.performAction)
        actions_.performAction(std::move(operation));
}

} // namespace tervalin::app
