// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/ItemCopy.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Files/linux/PosixFiles.h"
#include "Platform/Foundation/Files/linux/UniqueFd.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform::posix {
namespace {

namespace fs = std::filesystem;

// What the item keeps beside its content, as far as this process may give
// it and the file system can hold it: the owner (root may give any), then
// the extended attributes, access lists among them. What cannot be kept is
// told by comparing the two items afterwards, so nothing here fails a copy.
void copyOwner(const fs::path& destination, const struct stat& source)
{
    if (::lchown(destination.c_str(), source.st_uid, source.st_gid) != 0)
        static_cast<void>(::lchown(destination.c_str(), static_cast<uid_t>(-1), source.st_gid));
}

void copyExtendedAttributes(const fs::path& from, const fs::path& destination)
{
    std::vector<std::string> names;
    try {
        names = extendedAttributeNames(from);
    } catch (const FileError&) {
        return;
    }
    for (const std::string& name : names) {
        const ssize_t size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            continue;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0)
            continue;
        static_cast<void>(::lsetxattr(destination.c_str(), name.c_str(), value.data(), static_cast<std::size_t>(got), 0));
    }
}

void copyFile(const fs::path& from, const struct stat& source, const fs::path& destination)
{
    const UniqueFd input(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!input.isOpen())
        throw FileError::fromErrno(errno, "open", from);
    // Owner-only until the copy is complete; the source's bits follow below.
    UniqueFd output(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!output.isOpen())
        throw FileError::fromErrno(errno, "create", destination);

    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(input.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(errno, "read", from);
        }
        if (got == 0)
            break;
        if (const int error = writeAll(output.get(), std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            throw FileError::fromErrno(error, "write", destination);
    }

    copyOwner(destination, source);
    if (::fchmod(output.get(), source.st_mode & 07777) != 0)
        throw FileError::fromErrno(errno, "set permissions", destination);
    copyExtendedAttributes(from, destination);
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(output.get(), times) != 0)
        throw FileError::fromErrno(errno, "set times", destination);
    // Callers may remove the original once the copy is in place (a move
    // across file systems), so the copy must be on disk by then.
    if (::fsync(output.get()) != 0)
        throw FileError::fromErrno(errno, "fsync", destination);
    if (::close(output.release()) != 0)
        throw FileError::fromErrno(errno, "close", destination);
}

void copyLink(const fs::path& from, const struct stat& source, const fs::path& destination)
{
    const std::string target = readLinkTarget(from, source.st_size);
    if (::symlink(target.c_str(), destination.c_str()) != 0)
        throw FileError::fromErrno(errno, "create link", destination);
    copyOwner(destination, source);
}

void copyDirectory(const fs::path& from, const struct stat& source, const fs::path& destination)
{
    // Writable for us while filling it, whatever the source's bits are.
    if (::mkdir(destination.c_str(), 0700) != 0)
        throw FileError::fromErrno(errno, "create directory", destination);
    for (const auto& name : directoryEntryNames(from)) {
        const fs::path child = from / name;
        struct stat status {};
        if (::lstat(child.c_str(), &status) != 0)
            throw FileError::fromErrno(errno, "copy", child);
        copyItemInto(child, status, destination / name);
    }
    // The entries, links and empty folders among them, must be on disk as
    // much as the files' bytes before a move removes the original; synced
    // while the folder is still ours to open.
    if (const int error = fsyncDirectory(destination))
        throw FileError::fromErrno(error, "fsync directory", destination);
    copyOwner(destination, source);
    if (::chmod(destination.c_str(), source.st_mode & 07777) != 0)
        throw FileError::fromErrno(errno, "set permissions", destination);
    copyExtendedAttributes(from, destination);
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::utimensat(AT_FDCWD, destination.c_str(), times, 0) != 0)
        throw FileError::fromErrno(errno, "set times", destination);
}

} // namespace

void copyItemInto(const fs::path& from, const struct stat& source, const fs::path& destination)
{
    if (S_ISREG(source.st_mode))
        copyFile(from, source, destination);
    else if (S_ISDIR(source.st_mode))
        copyDirectory(from, source, destination);
    else if (S_ISLNK(source.st_mode))
        copyLink(from, source, destination);
    else
        throw FileError::fromErrno(ENOTSUP, "copy", from);
}

} // namespace platform::posix
