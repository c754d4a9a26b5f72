// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// One change a restoring makes to the recording on the disk.
struct RestoringStep {
    enum class Kind {
        // The file ends at `at`.
        cut,
        // `bytes` stand at `at`, over the file's own.
        overwrite,
        // What was changed before reaches the disk before anything after.
        sync,
    };
    Kind kind = Kind::sync;
    std::uint64_t at = 0;
    std::string bytes;
};

// Called with each step before it is made: how a test ends the restoring
// at a step, as a kill would (whatever it throws ends the restoring there,
// and what was made stays), or learns what a power cut could leave.
using RestoringWatch = std::function<void(const RestoringStep&)>;

// Puts a recording whose finishing was cut short (recordedFileContents
// answers finishingCutShort) back as it was before the finishing began, so
// that it plays: the index the finishing set aside is the file's index
// again, the first data box ends where it did, and a final index left half
// written goes. All of it is done in the file itself, by shortening it and
// writing a few bytes over its own, so that a full disk does not stand in
// the way: a final index left half written is cut off first, and synced,
// then the index's name and the data box's header are written, in either
// order, and synced. A kill, or a power cut, at any step leaves a file
// that a restoring puts back the same, or the file put back; never one
// that plays less. The file keeps its modification time. Answers false,
// changing nothing, for any other file. Throws FileError when the disk
// refuses. Does its own disk work: call it off the main queue.
bool restoreRecordingBeforeItsFinishing(const std::filesystem::path& recording, const RestoringWatch& watch = {});

} // namespace platform
