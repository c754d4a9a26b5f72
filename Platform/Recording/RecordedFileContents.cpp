// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/RecordedFileContents.h"

#include "Platform/Foundation/Files/linux/UniqueFd.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct Unreadable {};

// The file's bytes by position; throws Unreadable when the file system
// refuses them.
class Bytes {
public:
    Bytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    std::uint64_t size() const { return size_; }

    // Exactly `count` bytes at `at`, or nothing when the file ends first.
    template <std::size_t count>
    std::optional<std::array<unsigned char, count>> read(std::uint64_t at) const
    {
        std::array<unsigned char, count> bytes{};
        if (at > size_ || size_ - at < count)
            return std::nullopt;
        std::size_t filled = 0;
        while (filled < count) {
            const ssize_t got = ::pread(fd_, bytes.data() + filled, count - filled, static_cast<off_t>(at + filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw Unreadable{};
            if (got == 0)
                return std::nullopt;
            filled += static_cast<std::size_t>(got);
        }
        return bytes;
    }

private:
    int fd_;
    std::uint64_t size_;
};

std::uint64_t bigEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int index = 0; index < count; ++index)
        value = value << 8 | bytes[index];
    return value;
}

// One box: where its content begins and where the box ends. `whole` is
// false when the file ends before the box does.
struct Box {
    std::string_view type;
    std::uint64_t content = 0;
    std::uint64_t end = 0;
    bool whole = false;
};

// Calls `each` with the boxes laid one after another from `begin` to `end`,
// until it answers true (then true) or the boxes end. A header that does
// not fit, or a size smaller than its header, ends the walk: what follows
// cannot be told apart from noise.
template <typename Each>
bool anyBox(const Bytes& bytes, std::uint64_t begin, std::uint64_t end, Each each)
{
    for (std::uint64_t at = begin; at < end;) {
        const auto header = bytes.read<8>(at);
        if (!header || end - at < 8)
            return false;
        std::uint64_t size = bigEndian(header->data(), 4);
        std::uint64_t headerSize = 8;
        if (size == 1) {
            const auto large = bytes.read<8>(at + 8);
            if (!large || end - at < 16)
                return false;
            size = bigEndian(large->data(), 8);
            headerSize = 16;
        } else if (size == 0) {
            // The box goes on to the end: how the muxer leaves the data it
            // is still writing.
            size = end - at;
        }
        if (size < headerSize)
            return false;
        Box box;
        box.type = std::string_view(reinterpret_cast<const char*>(header->data() + 4), 4);
        box.content = at + headerSize;
        box.whole = size <= end - at;
        box.end = box.whole ? at + size : end;
        if (each(box))
            return true;
        if (!box.whole)
            return false;
        at = box.end;
    }
    return false;
}

// Whether a whole sample-size box (`stsz` or its compact form `stz2`)
// inside `box` counts at least one sample.
bool listsASample(const Bytes& bytes, const Box& box)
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
    for (std::string_view container : containers)
        if (box.type == container)
            return anyBox(bytes, box.content, box.end, [&](const Box& inner) { return listsASample(bytes, inner); });
    return false;
}

} // namespace

RecordedFileContents recordedFileContents(const std::filesystem::path& file)
{
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat status{};
    if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0)
        return RecordedFileContents::unreadable;
    const Bytes bytes(fd.get(), static_cast<std::uint64_t>(status.st_size));
    try {
        const bool plays = anyBox(bytes, 0, bytes.size(), [&](const Box& box) {
            return box.type == "moov" && box.whole
                && anyBox(bytes, box.content, box.end, [&](const Box& inner) { return listsASample(bytes, inner); });
        });
        return plays ? RecordedFileContents::playable : RecordedFileContents::nothingPlayable;
    } catch (const Unreadable&) {
        return RecordedFileContents::unreadable;
    }
}

} // namespace platform
