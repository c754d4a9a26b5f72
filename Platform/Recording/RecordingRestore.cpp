// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/RecordingRestore.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Files/linux/UniqueFd.h"
#include "Platform/Recording/Mp4BoxReader.h"
#include "Platform/Recording/RecorderLog.h"
#include "Platform/Recording/RecordingLayout.h"

#include <cerrno>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

void make(int fd, const RestoringStep& step, const std::filesystem::path& recording)
{
    switch (step.kind) {
    case RestoringStep::Kind::cut:
        if (::ftruncate(fd, static_cast<off_t>(step.at)) != 0)
            throw FileError::fromErrno(errno, "truncate", recording);
        return;
    case RestoringStep::Kind::overwrite:
        for (std::size_t written = 0; written < step.bytes.size();) {
            const ssize_t wrote = ::pwrite(fd, step.bytes.data() + written, step.bytes.size() - written,
                                           static_cast<off_t>(step.at + written));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote < 0)
                throw FileError::fromErrno(errno, "write", recording);
            written += static_cast<std::size_t>(wrote);
        }
        return;
    case RestoringStep::Kind::sync:
        // The file's length and time with its bytes.
        if (::fsync(fd) != 0)
            throw FileError::fromErrno(errno, "fsync", recording);
        return;
    }
}

} // namespace

bool restoreRecordingBeforeItsFinishing(const std::filesystem::path& recording, const RestoringWatch& watch)
{
    const UniqueFd fd(::open(recording.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    struct stat status{};
    if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0)
        throw FileError::fromErrno(errno, "open", recording);
    if (!S_ISREG(status.st_mode))
        return false;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    std::optional<mp4::FileBytes> before;
    try {
        before = mp4::asBeforeItsFinishing(mp4::FileBytes(fd.get(), size));
    } catch (const mp4::Unreadable& unreadable) {
        throw FileError::fromErrno(unreadable.error, "read", recording);
    }
    if (!before)
        return false;
    // The recording's time is when it was made, as the file manager shows
    // it; without it the file reads as made now, which costs nothing else.
    // Each change is followed by the time, so that a restoring ended at any
    // step leaves it too.
    const timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    bool timeKept = true;
    const auto step = [&](RestoringStep made) {
        if (watch)
            watch(made);
        make(fd.get(), made, recording);
        if (made.kind != RestoringStep::Kind::sync && timeKept && ::futimens(fd.get(), times) != 0) {
            timeKept = false;
            recorderLogger().error("The restored recording keeps the time of its restoring: " + recording.string()
                                   + ": " + std::generic_category().message(errno));
        }
    };
    // Cut off, the final index left half written can no longer be taken for
    // more than it is; with the index's name and the data box's header
    // written but not it, the file would play with that half index after
    // its end.
    if (before->size() < size) {
        step({RestoringStep::Kind::cut, before->size(), {}});
        step({RestoringStep::Kind::sync, 0, {}});
    }
    // Either of these alone leaves the file as the finishing leaves it at
    // one of its moments, which a restoring puts back.
    for (const auto& [at, bytes] : before->changes())
        step({RestoringStep::Kind::overwrite, at, bytes});
    step({RestoringStep::Kind::sync, 0, {}});
    return true;
}

} // namespace platform
