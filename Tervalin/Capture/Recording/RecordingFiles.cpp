// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/RecordingFiles.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"

#include <algorithm>
#include <system_error>

namespace tervalin::app {

namespace {

constexpr std::string_view temporaryPrefix = "pelvarin-rec-";

std::filesystem::path unfinishedRecordingsFolder(const platform::FileManager& files)
{
    return platform::ApplicationFolders::cache(files) / "recordings";
}

} // namespace

std::filesystem::path temporaryRecordingPath(platform::FileManager& files)
{
    const auto folder = unfinishedRecordingsFolder(files);
    files.createDirectory(folder, true, 0700);
    files.setPermissions(folder, 0700);
    return folder / (std::string(temporaryPrefix) + platform::makeUuid() + ".mp4");
}

void sweepUnfinishedRecordings(platform::FileManager& files, platform::WallTime now)
{
    std::vector<std::filesystem::path> entries;
    try {
        entries = files.contentsOfDirectory(unfinishedRecordingsFolder(files));
    } catch (const std::exception&) {
        return; // No folder: nothing was ever left.
    }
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
            }
        } catch (const std::exception& error) {
            recordingLogger().error(std::string("Could not look after an unfinished recording: ") + error.what());
        }
    }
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
