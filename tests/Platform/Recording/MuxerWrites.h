// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform::testing {

// Where a recording's file stands in the muxer's finishing of it.
enum class FinishingMoment {
    // Every fragment written, the finishing not begun: as a kill while
    // recording leaves it.
    notBegun,
    // The first index renamed, so that players pass it by.
    indexSetAside,
    // The first data box widened over everything after it too.
    dataWidened,
    // Half the final index appended too.
    finalIndexHalfWritten,
    // The final index whole: the finished file.
    finished,
};

std::ostream& operator<<(std::ostream& out, FinishingMoment moment);

// A short recording of a small moving test picture made by the recorder's
// own muxer, with every write the muxer made to the file in order, so that
// the file can be had as it stood at each moment of its finishing.
class MuxerWrites {
public:
    // Records `frames` frames at 30 a second into a file in `folder`.
    // Nothing, with a failure added to the test that says why, when the
    // recording fails or the muxer's finishing is not the one known.
    static std::optional<MuxerWrites> record(const std::filesystem::path& folder, int frames = 45);

    // The file's bytes as they stood at `moment`.
    std::string fileAt(FinishingMoment moment) const;

private:
    struct Write {
        std::uint64_t at = 0;
        std::string bytes;
    };

    std::vector<Write> writes_;
    // The first write of the finishing: the one into the first index's type.
    std::size_t finishingBegins_ = 0;
};

} // namespace platform::testing
