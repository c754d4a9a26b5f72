// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/RecordingFiles.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Recording/RecordedFileContents.h"
#include "Platform/Recording/RecordingRestore.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

namespace tervalin::app {

namespace {

constexpr std::string_view temporaryPrefix = "pelvarin-rec-";
// The kept recordings the user was told of, one a line: the name, a tab and
// when the offer was made. An earlier form listed the names alone.
constexpr std::string_view offeredList = "offered";
constexpr std::string_view sweepLock = "offered.lock";

std::filesystem::path unfinishedRecordingsFolder(const platform::FileManager& files)
{
    return platform::ApplicationFolders::cache(files) / "recordings";
}

using Offers = std::map<std::string, platform::WallTime>;

// A name listed without a time (the earlier form, or a time that does not
// read) counts as offered `now`: its week begins with this start, so nothing
// that was kept before is lost to a missing time.
Offers offersIn(std::string_view list, platform::WallTime now)
{
    Offers offers;
    std::istringstream lines{std::string(list)};
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        const std::string name = line.substr(0, tab);
        if (name.empty())
            continue;
        const auto when = tab == std::string::npos ? std::nullopt : platform::parseISO8601UTC(line.substr(tab + 1));
        offers[name] = when.value_or(now);
    }
    return offers;
}

// Earlier versions restored a recording by writing a new file beside it
// under a hidden name (".<name>.tmp-<UUID>") and renaming it over the
// recording; one that a crash cut short left that half-written file, which
// takes room on the disk the recording is on. The recording is whole.
bool isLeftOfARestoring(std::string_view name)
{
    return name.starts_with("." + std::string(temporaryPrefix)) && name.find(".mp4.tmp-") != std::string_view::npos;
}

// The muxer's finishing of a recording was cut short (a kill at logout, a
// quit that could not wait, a power cut): every fragment is in the file,
// but no index a player reads. It is put back as it was before the
// finishing, when it played; should that fail, it is kept as it is.
void restoreBeforeItsFinishing(const std::filesystem::path& recording)
{
    try {
        if (platform::restoreRecordingBeforeItsFinishing(recording))
            recordingLogger().notice("An unfinished recording whose finishing was cut short plays again: "
                                     + recording.string());
    } catch (const std::exception& error) {
        recordingLogger().error("Could not make an unfinished recording whose finishing was cut short play again, "
                                "so it is kept as it is: " + std::string(error.what()));
    }
}

std::string offeredListText(const Offers& offers)
{
    std::string lines;
    for (const auto& [name, when] : offers)
        lines += name + "\t" + platform::iso8601UTC(when) + "\n";
    return lines;
}

} // namespace

std::filesystem::path temporaryRecordingPath(platform::FileManager& files)
{
    const auto folder = unfinishedRecordingsFolder(files);
    files.createDirectory(folder, true, 0700);
    files.setPermissions(folder, 0700);
    return folder / (std::string(temporaryPrefix) + platform::makeUuid() + ".mp4");
}

std::vector<std::filesystem::path> sweepUnfinishedRecordings(platform::FileManager& files, platform::WallTime now,
                                                             const RecordingLockAttempt& takeLock)
{
    const auto folder = unfinishedRecordingsFolder(files);
    if (!files.isDirectory(folder))
        return {}; // Nothing was ever left.
    // Two copies that start together (one on each display) look after the
    // folder one after the other, so that each recording is offered once.
    std::optional<platform::ExclusiveFileLock> oneSweep;
    std::vector<std::filesystem::path> entries;
    try {
        oneSweep.emplace(folder / sweepLock);
        entries = files.contentsOfDirectory(folder);
    } catch (const std::exception& error) {
        recordingLogger().error(std::string("Could not look after the unfinished recordings: ") + error.what());
        return {};
    }
    std::string listRead;
    try {
        listRead = files.readFile(folder / offeredList);
    } catch (const std::exception&) {
        // None told of yet.
    }
    const Offers offered = offersIn(listRead, now);
    Offers kept;
    std::vector<std::pair<platform::WallTime, std::filesystem::path>> unoffered;
    for (const auto& entry : entries) {
        const std::string name = entry.filename().string();
        if (isLeftOfARestoring(name)) {
            try {
                files.removeItem(entry);
                recordingLogger().notice("Removed what a restoring cut short left: " + entry.string());
            } catch (const std::exception& error) {
                recordingLogger().error(std::string("Could not remove what a restoring cut short left: ")
                                        + error.what());
            }
            continue;
        }
        if (!name.starts_with(temporaryPrefix) || entry.extension() != ".mp4")
            continue;
        const auto offer = offered.find(name);
        try {
            const platform::FileAttributes attributes = files.attributes(entry);
            if (attributes.type != platform::FileType::regular)
                continue;
            // A recording that is being made (by another copy, on another
            // display) holds its file locked: it is neither offered nor
            // marked offered, so it is offered once its run has ended
            // without saving it. What follows is done only while this sweep
            // holds the lock itself, to its end: a lock that cannot be
            // looked at (no lock service on a network home, no descriptor
            // left) says nothing of whether another copy writes the file,
            // which then stays as it is.
            std::optional<platform::ExclusiveFileLock> held;
            try {
                held = takeLock(entry);
            } catch (const platform::FileError& error) {
                recordingLogger().error("Could not tell whether a recording is still being made, so it is left as "
                                        "it is: " + std::string(error.what()));
                if (offer != offered.end())
                    kept.insert(*offer);
                continue;
            }
            if (!held) {
                recordingLogger().notice("A recording is still being made, so it is left alone: " + entry.string());
                if (offer != offered.end())
                    kept.insert(*offer);
                continue;
            }
            // The copy that made it saved it away while the lock was taken:
            // the lock guards a file no longer here.
            if (!held->isAt(entry))
                continue;
            // Killed during the countdown: a file into which nothing was
            // recorded is no recording to rescue. Whatever holds recorded
            // data stays.
            const auto contents = platform::recordedFileContents(entry);
            if (contents == platform::RecordedFileContents::nothingRecorded) {
                files.removeItem(entry);
                recordingLogger().notice("Removed an unfinished recording that holds nothing recorded: "
                                         + entry.string());
                continue;
            }
            if (contents == platform::RecordedFileContents::unreadable)
                recordingLogger().error("Could not read an unfinished recording, so it is kept: " + entry.string());
            // The week a kept recording waits is counted from the offer: a
            // user who was away longer still finds it.
            if (offer != offered.end() && now - offer->second >= unfinishedRecordingKeep) {
                files.removeItem(entry);
                recordingLogger().notice("Removed an unfinished recording offered a week ago: " + entry.string());
                continue;
            }
            if (contents == platform::RecordedFileContents::finishingCutShort)
                restoreBeforeItsFinishing(entry);
            else if (contents == platform::RecordedFileContents::notPlayable)
                recordingLogger().notice("An unfinished recording holds data that no player can show, so it is kept as "
                                         "it is: " + entry.string());
            recordingLogger().notice("An unfinished recording was kept: " + entry.string() + ", from "
                                     + platform::iso8601UTC(attributes.modificationTime));
            kept[name] = offer != offered.end() ? offer->second : now;
            if (offer == offered.end())
                unoffered.emplace_back(attributes.modificationTime, entry);
        } catch (const std::exception& error) {
            recordingLogger().error(std::string("Could not look after an unfinished recording: ") + error.what());
            // Offered once is enough, whatever went wrong this time.
            if (offer != offered.end())
                kept.insert(*offer);
        }
    }
    // From now on every kept one counts as told of, from the time it was;
    // those that went are forgotten.
    try {
        if (const std::string list = offeredListText(kept); list != listRead)
            files.writeFileAtomically(folder / offeredList, list, 0600);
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
