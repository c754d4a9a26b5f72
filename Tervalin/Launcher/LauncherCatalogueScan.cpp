// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherCatalogueScan.h"

#include "Platform/Desktop/DesktopEntrySnapshot.h"
#include "Platform/Foundation/Text/CaseFolding.h"
#include "Platform/Foundation/Text/LocaleCollator.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace tervalin::app {

namespace {

constexpr std::string_view ownIdentifier = "com.caldremon.tervalin";
// Words of an entry that is no application a user opens from a menu.
constexpr std::array<std::string_view, 4> clutterWords{"uninstaller", "uninstall", "helper", "crashpad"};

// The system's own application and agents, whatever case their ids are in.
bool isOwnProgram(std::string_view foldedID)
{
    return foldedID == ownIdentifier
        || (foldedID.starts_with(ownIdentifier) && foldedID.size() > ownIdentifier.size()
            && foldedID[ownIdentifier.size()] == '.');
}

bool isClutter(std::string_view foldedName, std::string_view foldedID)
{
    const std::string matchKey = std::string(foldedName) + " " + std::string(foldedID);
    return std::any_of(clutterWords.begin(), clutterWords.end(),
                       [&](std::string_view word) { return matchKey.find(word) != std::string::npos; });
}

} // namespace

LauncherCatalogueScan LauncherCatalogueScan::read(const platform::DesktopEntrySnapshot& snapshot,
                                                  const std::filesystem::path& trashFolder)
{
    // The application that opens folders stands for the file manager.
    const std::optional<std::string> fileManager = snapshot.applicationFor(finderID);

    std::vector<LauncherAppRecord> records;
    records.reserve(snapshot.installed.size() + 2);
    for (const auto& [id, entry] : snapshot.installed) {
        const std::string name = entry.name.empty() ? id : entry.name;
        const std::string foldedID = platform::foldCase(id);
        // The file manager always shows, also when its entry hides from menus;
        // it is the one file manager listed.
        if (id != fileManager
            && (!entry.listed || (fileManager && entry.fileManager) || isOwnProgram(foldedID)
                || isClutter(platform::foldCase(name), foldedID)))
            continue;
        records.push_back({id, name, id, entry.location});
    }
    if (!trashFolder.empty())
        records.push_back({trashFolder.string(), "Trash", std::nullopt, trashFolder});

    // Names in the user's order; equal names by id, so that every reading
    // lists them alike.
    const platform::LocaleCollator collator;
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t lhs, std::size_t rhs) {
        const int byName = collator.compare(records[lhs].name, records[rhs].name);
        return byName != 0 ? byName < 0 : records[lhs].id < records[rhs].id;
    });

    LauncherCatalogueScan scan;
    scan.records.reserve(records.size());
    scan.keys.reserve(records.size());
    for (const std::size_t index : order) {
        LauncherAppRecord& record = records[index];
        scan.keys.push_back({platform::foldCase(record.name), platform::foldCase(record.bundleID.value_or(""))});
        scan.records.push_back(std::move(record));
    }
    return scan;
}

} // namespace tervalin::app
