// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class FileManager;
}

namespace tervalin::app {

// Where an unfinished recording is written: "pelvarin-rec-<UUID>.mp4" in
// $XDG_CACHE_HOME/tervalin/recordings (made 0700), on a real disk rather
// than /tmp or the runtime folder, which are often small RAM file systems.
// Throws FileError when the folder cannot be made.
std::filesystem::path temporaryRecordingPath(platform::FileManager& files);

// How long a recording that was never saved (the save failed, the
// application was killed) stays in the cache for the user to rescue, from
// the start that first told the user of it.
inline constexpr auto unfinishedRecordingKeep = std::chrono::hours(24 * 7);

// How the start-up sweep tells a recording that another copy is making from
// one an ended run left: the recording's lock (the one HeldRecordingFile
// holds), taken without waiting; nothing when another holder has it. Throws
// FileError when the lock cannot be looked at.
using RecordingLockAttempt =
    std::function<std::optional<platform::ExclusiveFileLock>(const std::filesystem::path& recording)>;

// At start: unfinished recordings in the cache folder that the user was told
// of at least a week before `now` are removed, and so are those into which
// nothing was recorded; the others are named in the log with where they
// are, and one whose finishing was cut short is first put back as it was
// before, so that it plays (restoreRecordingBeforeItsFinishing). A
// recording is put back or removed only while the sweep holds its lock: one
// still being made (its file locked, see HeldRecordingFile) is left alone,
// and so is one whose lock cannot be looked at. Answers the kept ones that
// no earlier sweep answered, newest first, for the user to be told of once
// (the folder keeps their names and when they were offered). Files of other
// names are left alone. Does its own disk work: call it off the main queue.
std::vector<std::filesystem::path> sweepUnfinishedRecordings(
    platform::FileManager& files, platform::WallTime now,
    const RecordingLockAttempt& takeLock = &platform::ExclusiveFileLock::tryToTake);

// The UTC time as 2024-05-01T09-30-15Z: ISO 8601 with every ":" made "-".
std::string recordingStamp(platform::WallTime when);
// "Pelvarin Recording " and the stamp.
std::string recordingBaseName(platform::WallTime when);
// The base name with the extension in `folder`; when taken, " (2)", " (3)"...
// before the extension, until a name is free.
std::filesystem::path recordingDestination(const platform::FileManager& files, const std::filesystem::path& folder,
                                           std::string_view baseName, std::string_view extension);
// The name the conflict rule gives in place of `first` the `number`th time:
// `first` itself for 1, else " (2)", " (3)"... before its extension.
std::filesystem::path numberedRecordingPath(const std::filesystem::path& first, int number);

// Moves a finished recording into place without replacing anything. The
// cache folder and the chosen folder are often on different file systems,
// where a rename cannot work: then the file is copied (and synced) and the
// original removed. On failure (FileError) the original stays where it was
// and nothing is left at `to`.
void moveRecording(platform::FileManager& files, const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace tervalin::app
