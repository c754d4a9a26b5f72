// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace platform {

// What a recording's file holds, read from its MPEG-4 boxes.
enum class RecordedFileContents {
    // Empty, or ended before its first fragment: nothing a player can show.
    nothingPlayable,
    // At least its first fragment plays.
    playable,
    // The file could not be read, so nothing can be said of it.
    unreadable,
};

// The recorder's muxer writes the pictures of the first fragment, then an
// index (`moov`) that lists them, then each later fragment's pictures before
// their own `moof`; a finished file is one `mdat` with one `moov` that lists
// everything. So a file plays as soon as it holds a whole `moov` that lists
// a sample, whatever came after it: a file cut before that (a kill during
// the countdown, a crash in the first half second) holds nothing playable.
RecordedFileContents recordedFileContents(const std::filesystem::path& file);

} // namespace platform
