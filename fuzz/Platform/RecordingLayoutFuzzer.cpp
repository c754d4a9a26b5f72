// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, as a recording file the start-up sweep finds, to
// the reading of its boxes. Besides not crashing, hanging or throwing
// anything: a file put back as before its finishing plays and is no longer
// than the file it came from, its changes stand within it, and the file as
// a restoring may leave it at any step (cut to its length, then any of the
// changes written) is put back the same, or is the file put back already.

#include "Platform/Recording/RecordingLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

namespace mp4 = platform::mp4;

int fileOf(const std::uint8_t* data, std::size_t size)
{
    static const int fd = ::memfd_create("recording", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return fd;
}

bool sameBytes(const mp4::FileBytes& first, const mp4::FileBytes& second)
{
    if (first.size() != second.size())
        return false;
    std::string a(std::size_t{1} << 16, '\0');
    std::string b(a.size(), '\0');
    for (std::uint64_t at = 0; at < first.size();) {
        const std::size_t got = first.readSome(at, reinterpret_cast<unsigned char*>(a.data()), a.size());
        if (got == 0 || second.readSome(at, reinterpret_cast<unsigned char*>(b.data()), got) != got
            || a.compare(0, got, b, 0, got) != 0)
            return false;
        at += got;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = fileOf(data, size);
    const mp4::FileBytes bytes(fd, size);
    mp4::playsAsIs(bytes);
    mp4::holdsNothingRecorded(bytes);
    const auto before = mp4::asBeforeItsFinishing(bytes);
    if (!before)
        return 0;
    if (before->size() > bytes.size() || !mp4::playsAsIs(*before))
        std::abort();
    const auto& changes = before->changes();
    for (const auto& [at, written] : changes)
        if (at + written.size() > before->size())
            std::abort();
    // The index's name and the data box's header, at most; each subset of
    // them, over the file cut to its length.
    if (changes.size() > 2)
        std::abort();
    for (unsigned landed = 0; landed < 1u << changes.size(); ++landed) {
        mp4::FileBytes left(fd, size);
        left.endAt(before->size());
        unsigned change = 0;
        for (const auto& [at, written] : changes)
            if ((landed >> change++ & 1u) != 0)
                left.overwrite(at, written);
        if (sameBytes(left, *before))
            continue;
        const auto again = mp4::asBeforeItsFinishing(left);
        if (!again || !sameBytes(*again, *before))
            std::abort();
    }
    return 0;
}
