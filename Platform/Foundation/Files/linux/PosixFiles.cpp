// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/PosixFiles.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Identifiers/Uuid.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <system_error>

#include <dirent.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform::posix {
namespace {

// Keeps temporary names within NAME_MAX even for long target names.
constexpr std::size_t longestNamePrefix = 160;
// Bounds the loop in createTemporarySibling: attempts 0 to 7 are made, and a name collision on the
// eighth is thrown instead of retried.
constexpr int temporaryNameAttempts = 8;

} // namespace

// One write may take fewer bytes than offered, so each pass drops the written part from the view
// and offers the rest. An empty view returns 0 without touching `fd`. After an error, the bytes of
// earlier passes stay written.
int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // Interrupted by a signal before anything was transferred, so the same bytes are
            // offered again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

ssize_t readUpTo(int fd, char* buffer, std::size_t size)
{
    // Pipes and signals can cut a read short, so a small count alone does not mean the end; only a
    // read of 0 does. A result below `size` therefore means the file ended there.
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

std::string readLinkTarget(const std::filesystem::path& link, off_t sizeHint)
{
    // One byte more than expected, so a target that grew since the lstat
    // shows up as a full buffer instead of being cut short.
    std::string target(static_cast<std::size_t>(sizeHint > 0 ? sizeHint : PATH_MAX) + 1, '\0');
    // readlink adds no terminator and cuts a long target without an error. With a hint of 10 the
    // buffer holds 11: a length of 10 is complete, while 11 may have been cut and is refused
    // below.
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length < 0)
        throw FileError::fromErrno(errno, "read link", link);
    if (static_cast<std::size_t>(length) == target.size())
        throw FileError::fromErrno(ENAMETOOLONG, "read link", link);
    target.resize(static_cast<std::size_t>(length));
    return target;
}

std::vector<std::string> directoryEntryNames(const std::filesystem::path& directory)
{
    struct CloseDirectory {
        void operator()(DIR* stream) const { ::closedir(stream); }
    };
    // Closes the stream on the throwing paths too; unique_ptr does not call the deleter for a null
    // stream.
    const std::unique_ptr<DIR, CloseDirectory> stream(::opendir(directory.c_str()));
    if (!stream)
        throw FileError::fromErrno(errno, "list directory", directory);
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure, and leaves errno alone at the end.
        // Clearing it before each call is what tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(stream.get());
        if (entry == nullptr) {
            if (errno != 0)
                throw FileError::fromErrno(errno, "list directory", directory);
            return names;
        }
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
}

// Syncing the directory itself makes created, renamed or removed entries durable; syncing a file
// does not promise that for its name.
int fsyncDirectory(const std::filesystem::path& directory)
{
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen())
        return errno;
    // The result is evaluated before `fd` is destroyed, so closing it cannot replace the errno of
    // fsync.
    return ::fsync(fd.get()) == 0 ? 0 : errno;
}

std::vector<std::string> extendedAttributeNames(const std::filesystem::path& path)
{
    // The list is measured first and fetched second, and another process may change it in between;
    // the loop measures again when that shows.
    for (;;) {
        const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
        if (size < 0) {
            // A file system without extended attributes counts as an item that has none.
            if (errno == ENOTSUP)
                return {};
            throw FileError::fromErrno(errno, "list attributes", path);
        }
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::llistxattr(path.c_str(), list.data(), list.size());
        if (got < 0) {
            if (errno == ERANGE)
                continue; // It grew since it was measured.
            throw FileError::fromErrno(errno, "list attributes", path);
        }
        std::vector<std::string> names;
        // Names lie back to back, each ended by a NUL: "user.a" and "user.b" give 14 bytes, so
        // names start at 0 and 7 and the loop stops at 14.
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            names.emplace_back(list, at, end - at);
            at = end + 1;
        }
        std::sort(names.begin(), names.end());
        return names;
    }
}

std::filesystem::path parentDirectory(const std::filesystem::path& path)
{
    const auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::filesystem::path temporarySiblingPath(const std::filesystem::path& target)
{
    std::string name = target.filename().string();
    // A full-length result has 1 + 160 + 5 + 36 = 202 bytes: dot, prefix, ".tmp-" and UUID. The
    // cut counts bytes, so it may split a multi-byte character.
    if (name.size() > longestNamePrefix)
        name.resize(longestNamePrefix);
    return parentDirectory(target) / ("." + name + ".tmp-" + makeUuid());
}

UniqueFd createTemporarySibling(const std::filesystem::path& target, mode_t mode, std::filesystem::path& created)
{
    // O_EXCL makes open fail with EEXIST rather than reuse an existing item, so each retry needs a
    // fresh name. `created` is assigned only on success.
    for (int attempt = 0;; ++attempt) {
        auto candidate = temporarySiblingPath(target);
        UniqueFd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd.isOpen()) {
            created = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST || attempt + 1 == temporaryNameAttempts)
            throw FileError::fromErrno(errno, "create temporary", candidate);
    }
}

UniqueFd openLockFile(const std::filesystem::path& lockFile)
{
    // The mode applies only when this call creates the file; an existing one keeps its
    // permissions.
    UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.isOpen())
        throw FileError::fromErrno(errno, "open lock", lockFile);
    return fd;
}

TemporaryItem::~TemporaryItem()
{
    // An empty path is the dismissed state. Removal errors are dropped because a destructor must
    // not throw, and remove_all also covers a directory with contents.
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

} // namespace platform::posix
