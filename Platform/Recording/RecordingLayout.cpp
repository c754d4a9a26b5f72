// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/RecordingLayout.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

namespace platform::mp4 {

namespace {

// How far into the widened first data box the set-aside index is looked
// for: the first fragment is half a second of pictures and sound, a few
// megabytes at most.
constexpr std::uint64_t indexSearchLength = std::uint64_t{64} << 20;
constexpr std::size_t searchPiece = std::size_t{1} << 20;

// Whether a whole sample-size box (`stsz` or its compact form `stz2`)
// inside `box` counts at least one sample.
bool listsASample(const FileBytes& bytes, const Box& box)
{
    if (!box.whole)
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
    walkBoxes(bytes, box.content, box.end, [&](const Box& inner) { return lists = listsASample(bytes, inner); });
    return lists;
}

std::vector<Box> topLevelBoxes(const FileBytes& bytes)
{
    std::vector<Box> boxes;
    walkBoxes(bytes, 0, bytes.size(), [&](const Box& box) {
        boxes.push_back(box);
        return false;
    });
    return boxes;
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

// Where the file's bytes are kept to: a final index that the finishing left
// half written at the end goes, everything else stays.
std::uint64_t keptLength(const FileBytes& bytes, const std::vector<Box>& top)
{
    if (!top.empty() && top.back().type == "moov" && !top.back().whole)
        return top.back().start;
    return bytes.size();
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
// inside it.
bool fragmentsFollow(const FileBytes& bytes, const Box& index, const Box& data)
{
    constexpr std::string_view fragmentParts[] = {"mdat", "moof", "free", "skip"};
    const WalkEnd rest = walkBoxes(bytes, index.end, data.end, [&](const Box& box) {
        return std::find(std::begin(fragmentParts), std::end(fragmentParts), box.type) == std::end(fragmentParts);
    });
    return rest == WalkEnd::atTheEnd || (rest == WalkEnd::cutShort && !data.whole);
}

// The set-aside index inside the widened data box: the first box in it
// that is an index and after which the fragments follow. Pictures may hold
// any bytes; that they also line up as those boxes to the data box's end
// does not happen by chance.
std::optional<std::uint64_t> indexInside(const FileBytes& bytes, const Box& data)
{
    const std::uint64_t searchEnd = std::min(data.end, data.content + indexSearchLength);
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
            if (fragmentsFollow(bytes, *box, data))
                return index;
        }
        if (piece.size() < 16)
            break;
        // The next piece overlaps this one by what a match needs before it.
        at += piece.size() - 15;
    }
    return std::nullopt;
}

} // namespace

bool playsAsIs(const FileBytes& bytes)
{
    return walkBoxes(bytes, 0, bytes.size(), [&](const Box& box) {
               if (box.type != "moov" || !box.whole)
                   return false;
               bool lists = false;
               walkBoxes(bytes, box.content, box.end, [&](const Box& inner) { return lists = listsASample(bytes, inner); });
               return lists;
           })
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
    const std::vector<Box> top = topLevelBoxes(bytes);
    const auto data = std::find_if(top.begin(), top.end(), [](const Box& box) { return box.type == "mdat"; });
    if (data == top.end())
        return std::nullopt;
    FileBytes before = bytes;
    const auto setAside = std::find_if(data + 1, top.end(), [&](const Box& box) { return isAnIndex(bytes, box); });
    if (setAside != top.end()) {
        // Cut before the data box was widened: the index stands after it
        // under its other name.
        before.overwrite(setAside->start + 4, "moov");
    } else {
        // Widened over the index and everything after it.
        const auto index = indexInside(bytes, *data);
        if (!index)
            return std::nullopt;
        const auto header = dataHeaderEndingAt(data->start, data->content, *index);
        if (!header)
            return std::nullopt;
        before.overwrite(*index + 4, "moov");
        before.overwrite(data->start, *header);
    }
    before.endAt(keptLength(bytes, top));
    if (!playsAsIs(before))
        return std::nullopt;
    return before;
}

} // namespace platform::mp4
