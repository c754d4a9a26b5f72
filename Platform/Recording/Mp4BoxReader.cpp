// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/Mp4BoxReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace platform::mp4 {

namespace {

// How much a small read brings into memory: a page, which the system reads
// from the disk whole in any case.
constexpr std::size_t pageSize = 4096;

} // namespace

std::size_t FileBytes::readFile(std::uint64_t at, unsigned char* into, std::size_t count) const
{
    std::size_t filled = 0;
    while (filled < count) {
        // One pread may bring less than asked, so each turn goes on from `filled`; it also leaves
        // the descriptor's own position alone.
        const ssize_t got = ::pread(fd_, into + filled, count - filled, static_cast<off_t>(at + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Unreadable{errno};
        if (got == 0)
            break; // The file is shorter than it was.
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

std::size_t FileBytes::readSome(std::uint64_t at, unsigned char* into, std::size_t count) const
{
    if (at >= size_)
        return 0;
    // The check above keeps size_ - at from wrapping. After endAt, size_ may be less than the
    // file's real length, and the bytes beyond it are not given out.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - at));
    std::size_t filled = 0;
    if (count >= pageSize) {
        filled = readFile(at, into, count);
    } else {
        // The page serves only a range that lies wholly in it. With 4096 bytes held from 0, a read
        // of 8 at 4092 would need bytes up to 4100, so a new page is read from 4092 on.
        if (at < pageAt_ || at + count > pageAt_ + page_.size()) {
            page_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(pageSize, size_ - at)));
            // Shrinks the page to what really came, so that zeros from the first resize are not
            // taken for the file's bytes when the file has become shorter.
            page_.resize(readFile(at, reinterpret_cast<unsigned char*>(page_.data()), page_.size()));
            pageAt_ = at;
        }
        filled = static_cast<std::size_t>(std::min<std::uint64_t>(count, pageAt_ + page_.size() - at));
        std::memcpy(into, page_.data() + (at - pageAt_), filled);
    }
    // The changes that reach into what was read: the last one that begins
    // before it, and those that begin inside it.
    auto change = changes_.upper_bound(at);
    // upper_bound gives the first change that begins after `at`. With a change of 8 bytes at 100
    // and a read at 104, stepping back finds it, and its last 4 bytes are laid over the start of
    // `into`. One step is enough because changes do not overlap.
    if (change != changes_.begin())
        --change;
    for (; change != changes_.end() && change->first < at + filled; ++change) {
        const std::uint64_t from = std::max(at, change->first);
        const std::uint64_t to = std::min(at + filled, change->first + change->second.size());
        // The change stepped back to may end before `at`; to - from would then wrap to a huge
        // length.
        if (from < to)
            std::memcpy(into + (from - at), change->second.data() + (from - change->first), to - from);
    }
    return filled;
}

void FileBytes::overwrite(std::uint64_t at, std::string_view bytes)
{
    if (at >= size_)
        return;
    // Clipped to the present end, so a change never makes the bytes longer.
    bytes = bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), size_ - at)));
    changes_[at] = std::string(bytes);
}

void FileBytes::endAt(std::uint64_t length) { size_ = std::min(size_, length); }

std::uint64_t bigEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int index = 0; index < count; ++index)
        value = value << 8 | bytes[index];
    return value;
}

std::string bigEndianBytes(std::uint64_t value, int count)
{
    std::string bytes(static_cast<std::size_t>(count), '\0');
    // Fills from the last byte backwards: 264 in four bytes becomes 0, 0, 1, 8. Bits of a value
    // too large for `count` bytes are dropped from the top.
    for (int index = count - 1; index >= 0; --index, value >>= 8)
        bytes[static_cast<std::size_t>(index)] = static_cast<char>(value & 0xFF);
    return bytes;
}

WalkEnd walkBoxes(const FileBytes& bytes, std::uint64_t begin, std::uint64_t end,
                  const std::function<bool(const Box&)>& each)
{
    for (std::uint64_t at = begin; at < end;) {
        const auto header = bytes.read<8>(at);
        // The walk's end is checked as well as the file's: inside a containing box, the 8 bytes
        // may be readable but belong to what follows that box.
        if (!header || end - at < 8)
            return WalkEnd::cutShort;
        std::uint64_t size = bigEndian(header->data(), 4);
        std::uint64_t headerSize = 8;
        // Size 1 says that the real size stands in the 8 bytes after the type, so the content
        // begins at 16 instead of 8.
        if (size == 1) {
            const auto large = bytes.read<8>(at + 8);
            if (!large || end - at < 16)
                return WalkEnd::cutShort;
            size = bigEndian(large->data(), 8);
            headerSize = 16;
        } else if (size == 0) {
            size = end - at;
        }
        // Also what makes the walk end: every box passed moves `at` on by at least 8 bytes.
        if (size < headerSize)
            return WalkEnd::noise;
        Box box;
        box.type.assign(reinterpret_cast<const char*>(header->data() + 4), 4);
        box.start = at;
        box.content = at + headerSize;
        // Compared with what is left, because at + size could wrap for a 64-bit size read from a
        // damaged file.
        box.whole = size <= end - at;
        box.end = box.whole ? at + size : end;
        // The caller is shown a box that runs past the end too, before the walk ends as cutShort,
        // so it must look at `whole` itself.
        if (each(box))
            return WalkEnd::stopped;
        if (!box.whole)
            return WalkEnd::cutShort;
        at = box.end;
    }
    return WalkEnd::atTheEnd;
}

} // namespace platform::mp4
