// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace platform {

class FileManager;

// Puts a recording whose finishing was cut short (recordedFileContents
// answers finishingCutShort) back as it was before the finishing began, so
// that it plays: the index the finishing set aside is the file's index
// again, the first data box ends where it did, and a final index left half
// written goes. The new file is written beside the recording, synced and
// renamed over it, and keeps the recording's modification time; until then
// the recording is untouched, and a failure leaves it so. Answers false,
// changing nothing, for any other file. Throws FileError when the disk
// refuses. Does its own disk work: call it off the main queue.
bool restoreRecordingBeforeItsFinishing(FileManager& files, const std::filesystem::path& recording);

} // namespace platform
