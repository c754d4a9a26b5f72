// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"

#include "Platform/Foundation/Files/linux/ItemCopy.h"
#include "Platform/Foundation/Files/linux/PosixFiles.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Memory/LargePages.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Finds the user's folders and reads, writes, copies and moves items through direct system calls,
// turning a failed call into a FileError that carries its errno value. Atomic writes meet in
// placeDurably, which fills a temporary sibling through DescriptorPieces, syncs and closes it, and
// only then gives it the final name. Whatever must not replace an existing item goes through
// placeWithoutReplacing, which tries one rename and then falls back by kind of item and errno. A
// TemporaryItem guards unfinished work until it is dismissed after placing; later trouble is
// logged, not thrown.
std::optional<fs::path> absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    fs::path path(value);
    // A relative value counts as unset, so TMPDIR=tmp still gives /tmp.
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

// Links are recognised only when the mode comes from lstat, as in attributes(); a mode from stat
// describes the link's target. Sockets, pipes and devices end up as `other`.
FileType fileTypeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileType::regular;
    if (S_ISDIR(mode))
        return FileType::directory;
    if (S_ISLNK(mode))
        return FileType::symbolicLink;
    return FileType::other;
}

const Logger& filesLogger()
{
    static const Logger logger("com.caldremon.tervalin.platform", "files");
    return logger;
}

// The item is at `to` by now: an original that cannot be removed is a
// leftover, not a failed move.
void forgetOriginal(const fs::path& from, const fs::path& to)
{
    // unlink does not remove folders, so this serves only what was hard linked or copied; the
    // folder branch of placeWithoutReplacing returns before it.
    if (::unlink(from.c_str()) != 0)
        filesLogger().error("Placed " + to.string() + " but could not remove " + from.string() + ": "
                            + std::generic_category().message(errno));
}

// The disk is asked to start writing at every megabyte, so that it works
// while the rest is still being made and the closing sync finds little left.
constexpr std::size_t writebackStep = std::size_t{1} << 20;

// A temporary file's content, written as it comes.
class DescriptorPieces final : public FilePieces {
public:
    DescriptorPieces(int fd, const fs::path& path) : fd_(fd), path_(path) {}

    void append(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            // Pieces are cut at megabyte boundaries of the file, not of the append. Appending 2.5
            // MiB to an empty file writes 1, 1 and 0.5 MiB and starts writeback twice; the next
            // append first writes up to 0.5 MiB to complete the third step. Between calls written_
            // - started_ stays below writebackStep, so the length is never zero here and the loop
            // moves on.
            const std::size_t length = std::min(bytes.size(), started_ + writebackStep - written_);
            if (const int error = posix::writeAll(fd_, bytes.substr(0, length)))
                throw FileError::fromErrno(error, "write", path_);
            bytes.remove_prefix(length);
            written_ += length;
            if (written_ - started_ == writebackStep) {
                // Only a start, which a file system may decline: the sync at
                // the end is what makes the file safe.
                ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(writebackStep),
                                  SYNC_FILE_RANGE_WRITE);
                started_ = written_;
            }
        }
    }

private:
    // Borrowed: placeDurably owns the descriptor and closes it after the sync.
    int fd_;
    // A reference, used only for error messages, so the path must outlive this object.
    const fs::path& path_;
    // Counted from zero and also used as file offsets, so the descriptor must start out at the
    // beginning of an empty file.
    std::size_t written_ = 0;
    // The end of the range already handed to writeback, a multiple of writebackStep.
    std::size_t started_ = 0;
};

WallTime wallTimeOf(const timespec& time)
{
    return WallTime(std::chrono::duration_cast<WallClock::duration>(std::chrono::seconds(time.tv_sec) +
                                                                     std::chrono::nanoseconds(time.tv_nsec)));
}

} // namespace

std::optional<fs::path> LinuxFileManager::knownHomeDirectory() const
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return fs::path(home);

    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it knows no limit, hence the fixed size. Should the buffer still be
    // too small, getpwuid_r fails and the home counts as unknown.
    std::string buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it answers 0 and leaves `found` null, so
    // both are checked. The strings of the entry lie in `buffer`, so the path is built before that
    // goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0')
        return fs::path(found->pw_dir);
    return std::nullopt;
}

fs::path LinuxFileManager::homeDirectory() const
{
    if (auto home = knownHomeDirectory())
        return *home;
    throw FileError::fromErrno(ENOENT, "locate home directory", "~");
}

fs::path LinuxFileManager::baseDirectory(const char* variable, const fs::path& fallback) const
{
    // The home directory is looked up only when the variable gives nothing, so a configured
    // location works even for a user whose home is unknown.
    if (auto configured = absoluteFromEnvironment(variable))
        return *configured;
    return homeDirectory() / fallback;
}

fs::path LinuxFileManager::configDirectory() const { return baseDirectory("XDG_CONFIG_HOME", ".config"); }

fs::path LinuxFileManager::dataDirectory() const { return baseDirectory("XDG_DATA_HOME", ".local/share"); }

fs::path LinuxFileManager::stateDirectory() const { return baseDirectory("XDG_STATE_HOME", ".local/state"); }

fs::path LinuxFileManager::cacheDirectory() const { return baseDirectory("XDG_CACHE_HOME", ".cache"); }

fs::path LinuxFileManager::temporaryDirectory() const
{
    return absoluteFromEnvironment("TMPDIR").value_or(fs::path("/tmp"));
}

bool LinuxFileManager::fileExists(const fs::path& path) const
{
    struct stat status {};
    // stat follows links, so a dangling link answers false, and so does a path that cannot be
    // reached for lack of permission.
    return ::stat(path.c_str(), &status) == 0;
}

bool LinuxFileManager::isDirectory(const fs::path& path) const
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool LinuxFileManager::sameItem(const fs::path& first, const fs::path& second) const
{
    struct stat firstStatus {};
    struct stat secondStatus {};
    // Inode numbers are unique only within one device, so both are compared. Links are followed: a
    // link and its target are the same item, as are two hard links to one file.
    return ::stat(first.c_str(), &firstStatus) == 0 && ::stat(second.c_str(), &secondStatus) == 0
        && firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

FileAttributes LinuxFileManager::attributes(const fs::path& path) const
{
    struct stat status {};
    // lstat describes a link itself, so its size is the length of its target's name and a dangling
    // link does not fail.
    if (::lstat(path.c_str(), &status) != 0)
        throw FileError::fromErrno(errno, "read attributes", path);
    return FileAttributes{
        .type = fileTypeOf(status.st_mode),
        .size = static_cast<std::uint64_t>(status.st_size),
        .permissions = static_cast<mode_t>(status.st_mode & 07777),
        .owner = status.st_uid,
        .modificationTime = wallTimeOf(status.st_mtim),
    };
}

fs::path LinuxFileManager::realpath(const fs::path& path) const
{
    struct Free {
        void operator()(char* text) const { std::free(text); }
    };
    // Given a null buffer, realpath allocates the result with malloc, so it has to go back through
    // free and not delete.
    const std::unique_ptr<char, Free> resolved(::realpath(path.c_str(), nullptr));
    if (!resolved)
        throw FileError::fromErrno(errno, "resolve", path);
    return fs::path(resolved.get());
}

std::vector<fs::path> LinuxFileManager::contentsOfDirectory(const fs::path& path) const
{
    std::vector<fs::path> entries;
    for (auto& name : posix::directoryEntryNames(path))
        entries.push_back(path / std::move(name));
    // Directories list their entries in no particular order; sorting makes the result the same
    // from call to call.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string LinuxFileManager::readFile(const fs::path& path) const
{
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen())
        throw FileError::fromErrno(errno, "open", path);
    std::string content;
    struct stat status {};
    // The size is only a hint. The loop reads until the end whatever it says, so a file that grows
    // meanwhile, or one under /proc that reports size 0, is still read to its end.
    if (::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode))
        content = stringRoom(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(errno, "read", path);
        }
        if (got == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool LinuxFileManager::contentsEqual(const fs::path& first, const fs::path& second) const
{
    struct stat firstStatus {};
    struct stat secondStatus {};
    if (::lstat(first.c_str(), &firstStatus) != 0)
        throw FileError::fromErrno(errno, "compare", first);
    if (::lstat(second.c_str(), &secondStatus) != 0)
        throw FileError::fromErrno(errno, "compare", second);
    // Links are compared by the text of their targets, without following them: "a" and "./a"
    // differ even though they lead to the same file.
    if (S_ISLNK(firstStatus.st_mode) && S_ISLNK(secondStatus.st_mode))
        return posix::readLinkTarget(first, firstStatus.st_size) ==
               posix::readLinkTarget(second, secondStatus.st_size);
    // Only regular files get as far as reading. Two folders, or a link and a file, count as
    // different, and unequal sizes spare the reading.
    if (!S_ISREG(firstStatus.st_mode) || !S_ISREG(secondStatus.st_mode) ||
        firstStatus.st_size != secondStatus.st_size)
        return false;

    // If a link has taken the file's place since the lstat, O_NOFOLLOW makes the open fail instead
    // of comparing some other file.
    const UniqueFd firstFd(::open(first.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!firstFd.isOpen())
        throw FileError::fromErrno(errno, "open", first);
    const UniqueFd secondFd(::open(second.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!secondFd.isOpen())
        throw FileError::fromErrno(errno, "open", second);
    std::vector<char> firstChunk(1 << 16);
    std::vector<char> secondChunk(firstChunk.size());
    for (;;) {
        // Chunks are compared position by position, so both sides must advance by the same amount;
        // a bare read may stop short and would make equal files look different.
        const ssize_t firstGot = posix::readUpTo(firstFd.get(), firstChunk.data(), firstChunk.size());
        if (firstGot < 0)
            throw FileError::fromErrno(errno, "read", first);
        const ssize_t secondGot = posix::readUpTo(secondFd.get(), secondChunk.data(), secondChunk.size());
        if (secondGot < 0)
            throw FileError::fromErrno(errno, "read", second);
        // Either file may change while it is read; unequal lengths then
        // count as different content.
        if (firstGot != secondGot ||
            !std::equal(firstChunk.begin(), firstChunk.begin() + firstGot, secondChunk.begin()))
            return false;
        // The lengths are equal by now, so zero means that both files ended together.
        if (firstGot == 0)
            return true;
    }
}

std::vector<std::string> LinuxFileManager::extendedAttributeNames(const fs::path& path) const
{
    return posix::extendedAttributeNames(path);
}

void LinuxFileManager::createDirectory(const fs::path& path, bool withIntermediates, mode_t mode)
{
    if (withIntermediates) {
        // Parents that already exist answer EEXIST and are passed over; a
        // file in the way makes the next level fail with ENOTDIR.
        fs::path prefix;
        // For /a/b/c the loop makes /, /a and /a/b, and the call after it makes the last level.
        // With a trailing slash the last part is empty, so the loop makes /a/b/c too and the final
        // mkdir meets EEXIST, which is accepted below. Parents get the same `mode`, less the
        // umask.
        const fs::path normal = path.lexically_normal();
        for (auto part = normal.begin(); part != normal.end(); ++part) {
            prefix /= *part;
            if (std::next(part) == normal.end())
                break;
            if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
                throw FileError::fromErrno(errno, "create directory", prefix);
        }
    }
    if (::mkdir(path.c_str(), mode) == 0)
        return;
    // isDirectory makes a system call of its own that may overwrite errno.
    const int error = errno;
    // An existing folder, or a link to one, is a success only with intermediates; without them the
    // caller learns of it through EEXIST.
    if (error == EEXIST && withIntermediates && isDirectory(path))
        return;
    throw FileError::fromErrno(error, "create directory", path);
}

// The file is visible under its final name while it is being written, and it is not synced. Use
// createFileAtomically where readers must find it whole or it has to survive a crash.
void LinuxFileManager::createFile(const fs::path& path, std::string_view bytes, mode_t mode)
{
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd.isOpen())
        throw FileError::fromErrno(errno, "create", path);
    // The file is ours from O_EXCL on, so a failed write may take it away again.
    posix::TemporaryItem created(path);
    if (const int error = posix::writeAll(fd.get(), bytes))
        throw FileError::fromErrno(error, "write", path);
    // release() gives up ownership first, so the descriptor is not closed a second time. The
    // result matters because some file systems, NFS among them, report a failed write only at
    // close.
    if (::close(fd.release()) != 0)
        throw FileError::fromErrno(errno, "close", path);
    created.dismiss();
}

void LinuxFileManager::writeFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode)
{
    placeDurably(path, [bytes](FilePieces& pieces) { pieces.append(bytes); }, mode, true);
}

void LinuxFileManager::writeFileInPieces(const fs::path& path, const std::function<void(FilePieces&)>& write,
                                         mode_t mode)
{
    placeDurably(path, write, mode, true);
}

void LinuxFileManager::createFileAtomically(const fs::path& path, std::string_view bytes, mode_t mode)
{
    placeDurably(path, [bytes](FilePieces& pieces) { pieces.append(bytes); }, mode, false);
}

void LinuxFileManager::placeDurably(const fs::path& path, const std::function<void(FilePieces&)>& write, mode_t mode,
                                    bool replaces) const
{
    fs::path temporaryPath;
    // The temporary file sits beside the target because a rename works only within one file
    // system.
    UniqueFd fd = posix::createTemporarySibling(path, mode, temporaryPath);
    posix::TemporaryItem temporary(temporaryPath);

    DescriptorPieces pieces(fd.get(), temporaryPath);
    // If the callback throws, the target has not been touched yet.
    write(pieces);
    // The sync must come before the rename: otherwise a crash could leave the final name on a file
    // whose bytes never reached the disk.
    if (::fsync(fd.get()) != 0)
        throw FileError::fromErrno(errno, "fsync", temporaryPath);
    if (::close(fd.release()) != 0)
        throw FileError::fromErrno(errno, "close", temporaryPath);
    if (replaces) {
        if (::rename(temporaryPath.c_str(), path.c_str()) != 0)
            throw FileError::fromErrno(errno, "rename", temporaryPath, path);
    } else {
        try {
            placeWithoutReplacing(temporaryPath, path, "create");
        } catch (const FileError& error) {
            // The caller knows nothing of the temporary file, so the error is thrown again with
            // only the requested path.
            throw FileError(error.code(), "create", path);
        }
    }
    // Dismissed before the folder is synced, since the item is in place whatever that sync
    // answers.
    temporary.dismiss();
    syncFolderOfPlacedItem(path);
}

void LinuxFileManager::copyItem(const fs::path& from, const fs::path& to)
{
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0)
        throw FileError::fromErrno(errno, "copy", from, to);
    struct stat existing {};
    // Spares a long copy that is bound to be refused. It is no guarantee, as `to` may appear
    // during the copy; the placing step below decides.
    if (::lstat(to.c_str(), &existing) == 0)
        throw FileError::fromErrno(EEXIST, "copy", from, to);

    // The guard exists before the copy begins because copyItemInto leaves a partial copy for its
    // caller to remove.
    posix::TemporaryItem temporary(posix::temporarySiblingPath(to));
    posix::copyItemInto(from, source, temporary.path());
    placeWithoutReplacing(temporary.path(), to, "rename");
    temporary.dismiss();
    syncFolderOfPlacedItem(to);
}

// Unlike replaceItem, this does not sync the target's folder. A move to another file system ends
// in a FileError (EXDEV); it is not turned into a copy.
void LinuxFileManager::moveItem(const fs::path& from, const fs::path& to) { placeWithoutReplacing(from, to, "move"); }

void LinuxFileManager::placeWithoutReplacing(const fs::path& from, const fs::path& to, const std::string& operation) const
{
    const int refused = renameWithoutReplacing(from, to);
    if (refused == 0)
        return;
    // Only these two can mean that the flag or the call is unknown. Any other answer, such as
    // EEXIST, is final, and trying another way would not be right.
    if (refused != EINVAL && refused != ENOSYS)
        throw FileError::fromErrno(refused, operation, from, to);
    // EINVAL is also the answer for a folder moved into itself, which every
    // way below refuses again.
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0)
        throw FileError::fromErrno(errno, operation, from, to);
    if (S_ISDIR(source.st_mode)) {
        // A folder may take the place of an empty one: the one made here,
        // which nobody else can have filled unless the rename then fails.
        if (::mkdir(to.c_str(), 0700) != 0)
            throw FileError::fromErrno(errno, operation, from, to);
        // rename replaces a folder only while it is empty, so anything put into it since the mkdir
        // makes this fail and is kept.
        if (::rename(from.c_str(), to.c_str()) != 0) {
            // Saved before rmdir can overwrite errno. rmdir in turn leaves the folder alone if
            // somebody has filled it.
            const int error = errno;
            ::rmdir(to.c_str());
            throw FileError::fromErrno(error, operation, from, to);
        }
        return;
    }
    // link fails with EEXIST when the name is taken, which gives the same promise as the missing
    // flag. Until the original is unlinked, the item has both names.
    const int linkError = hardLink(from, to);
    if (linkError == 0)
        return forgetOriginal(from, to);
    // A copy could not help here: the name is taken, the target is on another file system, or part
    // of a path is missing. Other answers, such as EPERM, lead on to the copy.
    if (linkError == EEXIST || linkError == EXDEV || linkError == ENOENT || linkError == ENOTDIR)
        throw FileError::fromErrno(linkError, operation, from, to);
    // No hard links either (some FUSE and SMB mounts): a copy made with
    // O_EXCL takes the name, the original goes once the copy is complete.
    try {
        posix::copyItemInto(from, source, to);
    } catch (const FileError& error) {
        // EEXIST means that the name belongs to someone else's item, which must stay. After other
        // errors the partial copy is removed, and a failure to do so is ignored so that the copy's
        // own error is the one reported.
        if (error.code() != std::errc::file_exists) {
            std::error_code ignored;
            fs::remove(to, ignored);
        }
        throw FileError(error.code(), operation, from, to);
    }
    forgetOriginal(from, to);
}

void LinuxFileManager::replaceItem(const fs::path& from, const fs::path& to)
{
    // Readers find either the old item or the new one at `to`, never neither. Across file systems
    // rename fails with EXDEV and both items stay as they were.
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw FileError::fromErrno(errno, "rename", from, to);
    syncFolderOfPlacedItem(to);
}

void LinuxFileManager::syncFolderOfPlacedItem(const fs::path& item) const
{
    // The item is in place and readers see it; only whether it survives a
    // crash is unknown, which is no reason to take the write for failed.
    const fs::path directory = posix::parentDirectory(item);
    if (const int error = syncDirectory(directory))
        filesLogger().error("Placed " + item.string() + " but could not sync its folder: "
                            + std::generic_category().message(error));
}

int LinuxFileManager::renameWithoutReplacing(const fs::path& from, const fs::path& to) const
{
    // The errno value is returned, not left in errno, so an override can answer with a chosen
    // error and the callers need not read errno.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int LinuxFileManager::hardLink(const fs::path& from, const fs::path& to) const
{
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int LinuxFileManager::syncDirectory(const fs::path& directory) const { return posix::fsyncDirectory(directory); }

void LinuxFileManager::removeItem(const fs::path& path)
{
    struct stat status {};
    // remove_all takes a missing path for success, so this check is what reports ENOENT. lstat
    // lets a dangling link be removed as well.
    if (::lstat(path.c_str(), &status) != 0)
        throw FileError::fromErrno(errno, "remove", path);
    std::error_code error;
    // Links are removed themselves, not what they point to. A failure midway leaves the folder
    // partly emptied.
    fs::remove_all(path, error);
    if (error)
        throw FileError(error, "remove", path);
}

void LinuxFileManager::removeEmptyDirectory(const fs::path& path)
{
    // POSIX allows either EEXIST or ENOTEMPTY for a folder that still has entries; callers see
    // only ENOTEMPTY.
    if (::rmdir(path.c_str()) != 0)
        throw FileError::fromErrno(errno == EEXIST ? ENOTEMPTY : errno, "remove folder", path);
}

void LinuxFileManager::setPermissions(const fs::path& path, mode_t mode)
{
    // chmod follows links and ignores the umask: on a link it changes the target, while
    // attributes() goes on describing the link.
    if (::chmod(path.c_str(), mode) != 0)
        throw FileError::fromErrno(errno, "set permissions", path);
}

} // namespace platform
