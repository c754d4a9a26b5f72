// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/SettingsSection.h"
#include "Tervalin/Launcher/LauncherRecords.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tervalin::app {

class LauncherModel;
class VantrelSettingsModel;

// One row of the launcher's search results, or one tile of its start page:
// an application, a settings section or a file.
struct StartLauncherSearchItem {
    std::variant<LauncherAppRecord, SettingsSection, LauncherFileRecord> value;

    // "app:<id>", "setting:<section>" or "file:<path>".
    std::string id() const;
    bool operator==(const StartLauncherSearchItem&) const = default;
};

enum class LauncherMoveDirection { up, down, left, right, other };

// The launcher view's search and keyboard side, free of the toolkit: the
// text, the keyboard selection, the results and the list the arrow keys run
// over, and Return. Everything is computed afresh from the models at each
// call. Main queue only.
class StartLauncherSearch {
public:
    static constexpr int gridColumnCount = 8;
    static constexpr std::size_t recommendedLimit = 6;

    struct Actions {
        // Runs the given action at most once per showing (the window's gate).
        std::function<void(std::function<void()>)> performAction;
        std::function<void(SettingsSection)> showSettings;
    };

    StartLauncherSearch(VantrelSettingsModel& model, LauncherModel& launcher, Actions actions);

    const std::string& query() const { return query_; }
    // A change resets the selection and searches the files again.
    void setQuery(std::string query);
    // A new showing: an empty text and the selection back at the start.
    void launcherShown();
    // The launcher view came up.
    void appeared();

    int selectedIndex() const { return selectedIndex_; }
    bool keyboardSelectionActive() const { return keyboardSelectionActive_; }

    // The trimmed text is not empty.
    bool isSearching() const;
    std::vector<StartLauncherSearchItem> searchResults() const;
    // While searching the results; else the pins, then the catalogue.
    std::vector<StartLauncherSearchItem> navigableItems() const;
    std::vector<LauncherAppRecord> recommendedApps() const;

    void moveSelection(LauncherMoveDirection direction);
    // Return: the item at the selection, else the first one.
    void activateSelection();
    // What a click on the item does, through the gate.
    void activate(const StartLauncherSearchItem& item);

private:
    VantrelSettingsModel& model_;
    LauncherModel& launcher_;
    Actions actions_;
    std::string query_;
    int selectedIndex_ = 0;
    bool keyboardSelectionActive_ = false;
};

} // namespace tervalin::app
