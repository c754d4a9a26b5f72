// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Reading a recording's MPEG-4 boxes in place, for what the recordings'
// files hold and how one is put back; used by Platform/Recording alone.
namespace platform::mp4 {

// The file system refused to read the file: `error` is the errno value.
struct Unreadable {
    int error = 0;
};

// A file's bytes by position, read from its open descriptor as they are
// asked for, with changes laid over them and its end moved in: what the
// file would hold once those were written. Throws Unreadable when the file
// system refuses a read.
//
// A box header is a few bytes: a small read brings the page from there on
// into memory, so that the boxes after it, and the bytes around a candidate
// index, cost no read of the file of their own. Not for two threads at once.
class FileBytes {
public:
    FileBytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    std::uint64_t size() const { return size_; }
    // The changes laid over the file's bytes, by where each begins.
    const std::map<std::uint64_t, std::string>& changes() const { return changes_; }

    // Up to `count` bytes at `at` into `into`; fewer only where the bytes
    // end. Answers how many.
    std::size_t readSome(std::uint64_t at, unsigned char* into, std::size_t count) const;

    // Exactly `count` bytes at `at`, or nothing when the bytes end first.
    template <std::size_t count>
    std::optional<std::array<unsigned char, count>> read(std::uint64_t at) const
    {
        std::array<unsigned char, count> bytes{};
        if (readSome(at, bytes.data(), count) != count)
            return std::nullopt;
        return bytes;
    }

    // From now on `bytes` stand at `at`, within the bytes there are.
    void overwrite(std::uint64_t at, std::string_view bytes);
    // From now on the bytes end at `length`, if that is less than now.
    void endAt(std::uint64_t length);

private:
    // The file's own bytes, without the changes.
    std::size_t readFile(std::uint64_t at, unsigned char* into, std::size_t count) const;

    int fd_;
    std::uint64_t size_;
    // Where each change begins, and its bytes; changes do not overlap.
    std::map<std::uint64_t, std::string> changes_;
    // The file's bytes from pageAt_ on, as the last small read brought them.
    mutable std::string page_;
    mutable std::uint64_t pageAt_ = 0;
};

std::uint64_t bigEndian(const unsigned char* bytes, int count);
// `value` as `count` big-endian bytes.
std::string bigEndianBytes(std::uint64_t value, int count);

// One box: where it begins, where its content begins and where the box
// ends. `whole` is false when the bytes end before the box does; `end` is
// then where they end.
struct Box {
    std::string type;
    std::uint64_t start = 0;
    std::uint64_t content = 0;
    std::uint64_t end = 0;
    bool whole = false;
};

// How a walk over boxes laid one after another ended.
enum class WalkEnd {
    // The last box ended exactly where the walk was to end.
    atTheEnd,
    // The last box, or its header, runs past the walk's end.
    cutShort,
    // A size smaller than its header: what follows cannot be told apart
    // from noise.
    noise,
    // The caller stopped it.
    stopped,
};

// Calls `each` with the boxes laid one after another from `begin` to `end`
// until it answers true, and tells how the walk ended. A box of size 0 goes
// on to `end`: how the muxer leaves the data it is still writing.
WalkEnd walkBoxes(const FileBytes& bytes, std::uint64_t begin, std::uint64_t end,
                  const std::function<bool(const Box&)>& each);

} // namespace platform::mp4
