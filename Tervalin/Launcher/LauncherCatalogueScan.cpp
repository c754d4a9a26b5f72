// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherCatalogueScan.h"

#include "Platform/Desktop/DesktopEntrySnapshot.h"
#include "Platform/Foundation/Text/CaseFolding.h"
#include "Platform/Foundation/Text/LocaleCollator.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <utility>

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

// Two entries are one application when they start the same program under
// the same name: nothing tells their tiles apart, and either starts it.
using ApplicationKey = std::pair<std::string_view, std::string_view>;

// Nothing when the entry tells too little to be matched.
std::optional<ApplicationKey> applicationKey(const platform::DesktopEntryRecord& entry)
{
    if (entry.program.empty() || entry.name.empty())
        return std::nullopt;
    return ApplicationKey(entry.program, entry.name);
}

// The file manager's entry: the one of the application that opens folders;
// but where that is a folder opener hidden from menus beside its program's
// own entry (caja-folder-handler beside caja), the first entry of that
// program that menus show, as the user knows it by that one.
std::optional<std::string> fileManagerEntry(const platform::DesktopEntrySnapshot& snapshot)
{
    const std::optional<std::string> opener = snapshot.applicationFor(LauncherCatalogueScan::finderID);
    if (!opener)
        return std::nullopt;
    const platform::DesktopEntryRecord& entry = snapshot.installed.find(*opener)->second;
    if (entry.listed || entry.program.empty())
        return opener;
    for (const auto& [id, other] : snapshot.installed) {
        if (other.listed && other.program == entry.program)
            return id;
    }
    return opener;
}

} // namespace

LauncherCatalogueScan LauncherCatalogueScan::read(const platform::DesktopEntrySnapshot& snapshot,
                                                  const std::filesystem::path& trashFolder)
{
    // The application that opens folders stands for the file manager.
    const std::optional<std::string> fileManager = fileManagerEntry(snapshot);

    std::vector<LauncherAppRecord> records;
    records.reserve(snapshot.installed.size() + 2);
    // The applications listed so far, to list each once: the file
    // manager's first, so that no other entry stands in for it.
    std::set<ApplicationKey> listed;
    if (fileManager) {
        if (const auto key = applicationKey(snapshot.installed.find(*fileManager)->second))
            listed.insert(*key);
    }
    for (const auto& [id, entry] : snapshot.installed) {
        const std::string name = entry.name.empty() ? id : entry.name;
        const std::string foldedID = platform::foldCase(id);
        const auto key = applicationKey(entry);
        // The file manager always shows, also when its entry hides from menus;
        // it is the one file manager listed.
        if (id != fileManager
            && (!entry.listed || (fileManager && entry.fileManager) || isOwnProgram(foldedID)
                || isClutter(platform::foldCase(name), foldedID) || (key && listed.contains(*key))))
            continue;
        if (key)
            listed.insert(*key);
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
