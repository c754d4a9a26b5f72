// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string octalMode(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

RuntimeDirectoryError::RuntimeDirectoryError(std::filesystem::path path, const std::string& reason)
    : std::runtime_error("runtime directory " + path.string() + ": " + reason), path_(std::move(path))
{
}

std::filesystem::path ensurePrivateDirectory(const std::filesystem::path& path)
{
    // mkdir never follows a symbolic link at the last component, so when it
    // succeeds the directory is ours and has no more than 0700.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        throw RuntimeDirectoryError(path, std::string("cannot create it: ") + std::strerror(error));
    }

    // Whatever was there before us is checked as it is, without following a
    // link: a link planted in a shared /tmp could point anywhere.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        const int error = errno;
        throw RuntimeDirectoryError(path, std::string("cannot inspect it: ") + std::strerror(error));
    }
    if (S_ISLNK(status.st_mode))
        throw RuntimeDirectoryError(path, "it is a symbolic link, not a directory");
    if (!S_ISDIR(status.st_mode))
        throw RuntimeDirectoryError(path, "it exists and is not a directory");
    if (status.st_uid != ::geteuid())
        throw RuntimeDirectoryError(path,
            "it is owned by uid " + std::to_string(status.st_uid) + ", not by the current user (uid "
                + std::to_string(::geteuid()) + ")");
    if ((status.st_mode & 077) != 0)
        throw RuntimeDirectoryError(path,
            "its mode " + octalMode(status.st_mode) + " lets other users in (expected no group or other permissions)");
    return path;
}

std::filesystem::path userRuntimeDirectory(const std::filesystem::path& sessionRuntimeDirectory)
{
    return ensurePrivateDirectory(sessionRuntimeDirectory / ApplicationFolders::name);
}

std::filesystem::path userRuntimeDirectory()
{
    // A relative or empty value is not a usable runtime directory; the XDG
    // base-directory rules say to ignore it.
    const char* session = std::getenv("XDG_RUNTIME_DIR");
    if (session != nullptr && session[0] == '/')
        return userRuntimeDirectory(std::filesystem::path(session));
    return ensurePrivateDirectory(std::filesystem::path("/tmp")
                                  / (std::string(ApplicationFolders::name) + "-" + std::to_string(::geteuid())));
}

} // namespace platform
