// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// The runtime directory could not be made or is not safe to use: it is not a
// directory, belongs to someone else, or others may enter it.
class RuntimeDirectoryError : public std::runtime_error {
public:
    RuntimeDirectoryError(std::filesystem::path path, const std::string& reason);

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The per-user directory for sockets, pid files and other run-time state:
// "$XDG_RUNTIME_DIR/tervalin" when the session provides a runtime directory
// (an absolute path), otherwise "/tmp/tervalin-<uid>". Made private on first
// use; see ensurePrivateDirectory for the checks. Everything that lives in it
// relies on those checks: only the user (and root) can reach its sockets.
std::filesystem::path userRuntimeDirectory();

// Same, with the session's runtime directory given explicitly (tests). The
// base itself is never created: a session that names a runtime directory it
// does not have is a broken session, not something to paper over.
std::filesystem::path userRuntimeDirectory(const std::filesystem::path& sessionRuntimeDirectory);

// Creates `path` (not its parents) with mode 0700, or accepts it when it
// already is a real directory (not a symbolic link) owned by the effective
// user with no group or other permission bits. Throws RuntimeDirectoryError
// otherwise. Returns `path`.
std::filesystem::path ensurePrivateDirectory(const std::filesystem::path& path);

} // namespace platform
