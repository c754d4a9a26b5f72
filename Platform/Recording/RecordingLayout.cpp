// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/RecordingLayout.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace platform::mp4 {

namespace {

// How far into the widened first data box the set-aside index is looked
// for: the first fragment is half a second of pictures and sound, a few
// megabytes at most.
constexpr std::uint64_t indexSearchLength = std::uint64_t{64} << 20;
constexpr std::size_t searchPiece = std::size_t{1} << 20;

// How many boxes deep the sample-size box may stand below an index: a
// recording's stands five deep (track, media, media information, sample
// table, sizes). Deeper nesting is no recording's, and is not followed, so
// that no file can run the reading out of stack.
constexpr int deepestSampleSizes = 8;

// Whether a whole sample-size box (`stsz` or its compact form `stz2`)
// inside `box`, `depth` boxes below the index, counts at least one sample.
bool listsASample(const FileBytes& bytes, const Box& box, int depth)
{
    if (!box.whole || depth > deepestSampleSizes)
        return false;
    if (box.type == "stsz" || box.type == "stz2") {
        // Version and flags, then the common sample size (or the field
        // size), then the count.
        const auto fields = bytes.read<12>(box.content);
        return fields && box.end - box.content >= 12 && bigEndian(fields->data() + 8, 4) > 0;
    }
    constexpr std::string_view containers[] = {"trak", "mdia", "minf", "stbl"};
    if (std::find(std::begin(containers), std::end(containers), box.type) == std::end(containers))
        return false;
    bool lists = false;
    walkBoxes(bytes, box.content, box.end,
              [&](const Box& inner) { return lists = listsASample(bytes, inner, depth + 1); });
    return lists;
}

// Whether the whole `index` lists at least one sample.
bool indexListsASample(const FileBytes& bytes, const Box& index)
{
    bool lists = false;
    walkBoxes(bytes, index.content, index.end, [&](const Box& inner) { return lists = listsASample(bytes, inner, 1); });
    return lists;
}

// Whether `box` is an index under whatever name: whole, and opening with a
// whole movie header.
bool isAnIndex(const FileBytes& bytes, const Box& box)
{
    if (!box.whole)
        return false;
    bool opensWithAHeader = false;
    walkBoxes(bytes, box.content, box.end, [&](const Box& first) {
        opensWithAHeader = first.type == "mvhd" && first.whole;
        return true;
    });
    return opensWithAHeader;
}

// The box that begins at `at`, read up to `end`.
std::optional<Box> boxAt(const FileBytes& bytes, std::uint64_t at, std::uint64_t end)
{
    std::optional<Box> found;
    walkBoxes(bytes, at, end, [&](const Box& box) {
        found = box;
        return true;
    });
    return found;
}

// The header that makes the data box from `start` to `content` end at
// `index` again, in the room its header has; nothing when it does not fit.
std::optional<std::string> dataHeaderEndingAt(std::uint64_t start, std::uint64_t content, std::uint64_t index)
{
    constexpr std::uint64_t largest = std::numeric_limits<std::uint32_t>::max();
    if (content - start == 8 && index - start <= largest)
        return bigEndianBytes(index - start, 4) + "mdat";
    if (content - start != 16)
        return std::nullopt;
    // The muxer keeps room for a large header; a small one takes it with
    // an empty box before it, as the muxer writes it.
    if (index - start - 8 <= largest)
        return bigEndianBytes(8, 4) + "free" + bigEndianBytes(index - start - 8, 4) + "mdat";
    return bigEndianBytes(1, 4) + "mdat" + bigEndianBytes(index - start, 8);
}

// Whether, after `index`, the fragments' boxes (data boxes, the boxes that
// list them, and the empty boxes the muxer keeps room with) fill the rest
// of the widened data box exactly, or run to the end of a file that ends
// inside it. Each box read takes one of `steps`; none left, the answer is
// no, and `steps` says so.
bool fragmentsFollow(const FileBytes& bytes, const Box& index, const Box& data, std::uint64_t& steps)
{
    constexpr std::string_view fragmentParts[] = {"mdat", "moof", "free", "skip"};
    const WalkEnd rest = walkBoxes(bytes, index.end, data.end, [&](const Box& box) {
        if (steps == 0)
            return true;
        --steps;
        return std::find(std::begin(fragmentParts), std::end(fragmentParts), box.type) == std::end(fragmentParts);
    });
    return rest == WalkEnd::atTheEnd || (rest == WalkEnd::cutShort && !data.whole);
}

// How many boxes the walks after the candidate indexes may read in all,
// beyond as many as the data box could hold (each box has an 8-byte
// header): the walk after the set-aside index reads no more than that, and
// the walk after pictures that happen to look like an index ends at its
// first box. However the candidates lie, the reading of a file then takes
// time in proportion to its size.
constexpr std::uint64_t lookalikeSteps = 4096;

// The set-aside index inside the widened data box: the first box in it
// that is an index and after which the fragments follow. Pictures may hold
// any bytes; that they also line up as those boxes to the data box's end
// does not happen by chance.
std::optional<std::uint64_t> indexInside(const FileBytes& bytes, const Box& data)
{
    const std::uint64_t searchEnd = std::min(data.end, data.content + indexSearchLength);
    std::uint64_t steps = (data.end - data.content) / 8 + lookalikeSteps;
    std::string piece;
    // An index's header, then its movie header's: "mvhd" stands 12 bytes
    // into the index.
    for (std::uint64_t at = data.content; at + 16 <= searchEnd;) {
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(searchPiece, searchEnd - at)));
        piece.resize(bytes.readSome(at, reinterpret_cast<unsigned char*>(piece.data()), piece.size()));
        for (std::size_t found = piece.find("mvhd", 12); found != std::string::npos; found = piece.find("mvhd", found + 1)) {
            const std::uint64_t index = at + found - 12;
            const auto box = boxAt(bytes, index, data.end);
            if (!box || !isAnIndex(bytes, *box))
                continue;
            if (fragmentsFollow(bytes, *box, data, steps))
                return index;
            if (steps == 0)
                return std::nullopt;
        }
        if (piece.size() < 16)
            break;
        // The next piece overlaps this one by what a match needs before it.
        at += piece.size() - 15;
    }
    return std::nullopt;
}

// What the finishing left of the file's top-level boxes: its first data
// box, the first index after that, and where the file's bytes are kept to
// (a final index that the finishing left half written at the end goes,
// everything else stays).
struct FinishingLeft {
    std::optional<Box> data;
    std::optional<Box> setAside;
    std::uint64_t keptLength = 0;
};

FinishingLeft finishingLeft(const FileBytes& bytes)
{
    FinishingLeft left;
    left.keptLength = bytes.size();
    walkBoxes(bytes, 0, bytes.size(), [&](const Box& box) {
        if (!left.data && box.type == "mdat")
            left.data = box;
        else if (left.data && !left.setAside && isAnIndex(bytes, box))
            left.setAside = box;
        left.keptLength = box.type == "moov" && !box.whole ? box.start : bytes.size();
        return false;
    });
    return left;
}

} // namespace

bool playsAsIs(const FileBytes& bytes)
{
    return walkBoxes(bytes, 0, bytes.size(),
                     [&](const Box& box) { return box.type == "moov" && box.whole && indexListsASample(bytes, box); })
        == WalkEnd::stopped;
}

bool holdsNothingRecorded(const FileBytes& bytes)
{
    bool recorded = false;
    const WalkEnd end = walkBoxes(bytes, 0, bytes.size(), [&](const Box& box) {
        constexpr std::string_view sampleless[] = {"ftyp", "free", "skip", "wide", "moov"};
        const bool holdsNone = std::find(std::begin(sampleless), std::end(sampleless), box.type) != std::end(sampleless)
                            || (box.type == "mdat" && box.end == box.content);
        recorded = !holdsNone;
        return recorded;
    });
    return end == WalkEnd::atTheEnd || end == WalkEnd::cutShort;
}

std::optional<FileBytes> asBeforeItsFinishing(const FileBytes& bytes)
{
    if (playsAsIs(bytes))
        return std::nullopt;
    const FinishingLeft left = finishingLeft(bytes);
    if (!left.data)
        return std::nullopt;
    FileBytes before = bytes;
    if (left.setAside) {
        // Cut before the data box was widened: the index stands after it
        // under its other name.
        before.overwrite(left.setAside->start + 4, "moov");
    } else {
        // Widened over the index and everything after it.
        const auto index = indexInside(bytes, *left.data);
        if (!index)
            return std::nullopt;
        const auto header = dataHeaderEndingAt(left.data->start, left.data->content, *index);
        if (!header)
            return std::nullopt;
        before.overwrite(*index + 4, "moov");
        before.overwrite(left.data->start, *header);
    }
    before.endAt(left.keptLength);
    if (!playsAsIs(before))
        return std::nullopt;
    return before;
}

} // namespace platform::mp4
