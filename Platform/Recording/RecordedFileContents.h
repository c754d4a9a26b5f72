// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace platform {

// What a recording's file holds, read from its MPEG-4 boxes (see
// RecordingLayout.h for how the recorder's muxer lays them out).
enum class RecordedFileContents {
    // Nothing was recorded into it: empty, or ended before its first
    // sample (a kill during the countdown).
    nothingRecorded,
    // It plays: a whole index lists at least one sample.
    playable,
    // Its finishing was cut short: every fragment is there, but the index
    // players read is not. restoreRecordingBeforeItsFinishing puts the file
    // back as it was before the finishing began, and then it plays.
    finishingCutShort,
    // It holds recorded data (or bytes that cannot be told apart from it)
    // that no player can show: ended before the first index was written (a
    // kill in the first half second), or damaged.
    notPlayable,
    // The file could not be read, so nothing can be said of it.
    unreadable,
};

RecordedFileContents recordedFileContents(const std::filesystem::path& file);

} // namespace platform
