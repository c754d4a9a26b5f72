// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, as a recording file the start-up sweep finds, to
// the reading of its boxes. Besides not crashing, hanging or throwing
// anything: a file put back as before its finishing plays and is no longer
// than the file it came from.

#include "Platform/Recording/RecordingLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace {

int fileOf(const std::uint8_t* data, std::size_t size)
{
    static const int fd = ::memfd_create("recording", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace mp4 = platform::mp4;
    const mp4::FileBytes bytes(fileOf(data, size), size);
    mp4::playsAsIs(bytes);
    mp4::holdsNothingRecorded(bytes);
    if (const auto before = mp4::asBeforeItsFinishing(bytes)) {
        if (before->size() > bytes.size() || !mp4::playsAsIs(*before))
            std::abort();
    }
    return 0;
}
