// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/RecordingFiles.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

namespace tervalin::app {

namespace {

constexpr std::string_view temporaryPrefix = "pelvarin-rec-";
// The names of the kept recordings the user was told of, one a line.
constexpr std::string_view offeredList = "offered";

std::filesystem::path unfinishedRecordingsFolder(const platform::FileManager& files)
{
    return platform::ApplicationFolders::cache(files) / "recordings";
}

std::set<std::string> offeredBefore(const platform::FileManager& files, const std::filesystem::path& list)
{
    std::set<std::string> names;
    try {
        std::istringstream lines(files.readFile(list));
        for (std::string line; std::getline(lines, line);)
            names.insert(line);
    } catch (const std::exception&) {
        // None told of yet.
    }
    return names;
}

} // namespace

std::filesystem::path temporaryRecordingPath(platform::FileManager& files)
{
    const auto folder = unfinishedRecordingsFolder(files);
    files.createDirectory(folder, true, 0700);
    files.setPermissions(folder, 0700);
    return folder / (std::string(temporaryPrefix) + platform::makeUuid() + ".mp4");
}

std::vector<std::filesystem::path> sweepUnfinishedRecordings(platform::FileManager& files, platform::WallTime now)
{
    const auto folder = unfinishedRecordingsFolder(files);
    std::vector<std::filesystem::path> entries;
    try {
        entries = files.contentsOfDirectory(folder);
    } catch (const std::exception&) {
        return {}; // No folder: nothing was ever left.
    }
    const std::set<std::string> offered = offeredBefore(files, folder / offeredList);
    std::set<std::string> kept;
    std::vector<std::pair<platform::WallTime, std::filesystem::path>> unoffered;
    for (const auto& entry : entries) {
        const std::string name = entry.filename().string();
        if (!name.starts_with(temporaryPrefix) || entry.extension() != ".mp4")
            continue;
        try {
            const platform::FileAttributes attributes = files.attributes(entry);
            if (attributes.type != platform::FileType::regular)
                continue;
            if (now - attributes.modificationTime > unfinishedRecordingKeep) {
                files.removeItem(entry);
                recordingLogger().notice("Removed an unfinished recording older than a week: " + entry.string());
            } else {
                recordingLogger().notice("An unfinished recording was kept: " + entry.string() + ", from "
                                         + platform::iso8601UTC(attributes.modificationTime));
                kept.insert(name);
                if (!offered.contains(name))
                    unoffered.emplace_back(attributes.modificationTime, entry);
            }
        } catch (const std::exception& error) {
            recordingLogger().error(std::string("Could not look after an unfinished recording: ") + error.what());
        }
    }
    // From now on every kept one counts as told of; those that went are
    // forgotten.
    try {
        if (kept != offered) {
            std::string lines;
            for (const auto& name : kept)
                lines += name + "\n";
            files.writeFileAtomically(folder / offeredList, lines, 0600);
        }
    } catch (const std::exception& error) {
        recordingLogger().error(std::string("Could not note the unfinished recordings told of: ") + error.what());
    }
    std::sort(unoffered.begin(), unoffered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::filesystem::path> newest;
    for (auto& [time, path] : unoffered)
        newest.push_back(std::move(path));
    return newest;
}

std::string recordingStamp(platform::WallTime when)
{
    std::string stamp = platform::iso8601UTC(when);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return stamp;
}

std::string recordingBaseName(platform::WallTime when) { return "Pelvarin Recording " + recordingStamp(when); }

std::filesystem::path recordingDestination(const platform::FileManager& files, const std::filesystem::path& folder,
                                           std::string_view baseName, std::string_view extension)
{
    const auto first = folder / (std::string(baseName) + "." + std::string(extension));
    auto candidate = first;
    for (int number = 2; files.fileExists(candidate); ++number)
        candidate = numberedRecordingPath(first, number);
    return candidate;
}

std::filesystem::path numberedRecordingPath(const std::filesystem::path& first, int number)
{
    if (number <= 1)
        return first;
    return first.parent_path()
         / (first.stem().string() + " (" + std::to_string(number) + ")" + first.extension().string());
}

void moveRecording(platform::FileManager& files, const std::filesystem::path& from, const std::filesystem::path& to)
{
    try {
        files.moveItem(from, to);
        return;
    } catch (const platform::FileError& error) {
        if (error.code() != std::errc::cross_device_link)
            throw;
    }
    // copyItem syncs the copy and leaves nothing behind when it fails.
    files.copyItem(from, to);
    try {
        files.removeItem(from);
    } catch (const platform::FileError&) {
        // The recording is saved; a leftover in the cache is the lesser harm.
    }
}

} // namespace tervalin::app
