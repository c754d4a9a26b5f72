// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/RecordedFileContents.h"

#include "Platform/Foundation/Files/linux/UniqueFd.h"
#include "Platform/Recording/Mp4BoxReader.h"
#include "Platform/Recording/RecordingLayout.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

// Opens the file read-only and puts its bytes to the layout checks in turn; the first that holds
// decides, and what none accepts is notPlayable. A failed open, a symbolic link as the last part
// of the path, anything but a regular file, or a read refused during a check gives unreadable.
RecordedFileContents recordedFileContents(const std::filesystem::path& file)
{
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat status{};
    if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return RecordedFileContents::unreadable;
    // The size is taken once, so bytes appended during the checks are not looked at.
    const mp4::FileBytes bytes(fd.get(), static_cast<std::uint64_t>(status.st_size));
    try {
        if (mp4::playsAsIs(bytes))
            return RecordedFileContents::playable;
        if (mp4::asBeforeItsFinishing(bytes))
            return RecordedFileContents::finishingCutShort;
        if (mp4::holdsNothingRecorded(bytes))
            return RecordedFileContents::nothingRecorded;
        return RecordedFileContents::notPlayable;
    } catch (const mp4::Unreadable&) {
        return RecordedFileContents::unreadable;
    }
}

} // namespace platform
