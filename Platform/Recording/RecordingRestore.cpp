// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/RecordingRestore.h"

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Files/linux/UniqueFd.h"
#include "Platform/Recording/Mp4BoxReader.h"
#include "Platform/Recording/RecorderLog.h"
#include "Platform/Recording/RecordingLayout.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr std::size_t copyPiece = std::size_t{1} << 20;

} // namespace

bool restoreRecordingBeforeItsFinishing(FileManager& files, const std::filesystem::path& recording)
{
    const UniqueFd fd(::open(recording.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat status{};
    if (!fd.isOpen() || ::fstat(fd.get(), &status) != 0)
        throw FileError::fromErrno(errno, "open", recording);
    if (!S_ISREG(status.st_mode))
        return false;
    try {
        const auto before = mp4::asBeforeItsFinishing(mp4::FileBytes(fd.get(), static_cast<std::uint64_t>(status.st_size)));
        if (!before)
            return false;
        files.writeFileInPieces(
            recording,
            [&](FilePieces& pieces) {
                std::string piece(copyPiece, '\0');
                for (std::uint64_t at = 0; at < before->size();) {
                    const std::size_t got =
                        before->readSome(at, reinterpret_cast<unsigned char*>(piece.data()), piece.size());
                    if (got == 0)
                        throw FileError::fromErrno(EIO, "read", recording); // The file shrank under us.
                    pieces.append(std::string_view(piece.data(), got));
                    at += got;
                }
            },
            status.st_mode & 0777);
    } catch (const mp4::Unreadable& unreadable) {
        throw FileError::fromErrno(unreadable.error, "read", recording);
    }
    // The recording's time is when it was made, as the file manager shows
    // it; without it the file reads as made now, which costs nothing else.
    const timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    if (::utimensat(AT_FDCWD, recording.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        recorderLogger().error("The restored recording keeps the time of its restoring: " + recording.string() + ": "
                               + std::generic_category().message(errno));
    return true;
}

} // namespace platform
