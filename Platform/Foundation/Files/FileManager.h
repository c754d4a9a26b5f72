// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileAttributes.h"
#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Files/FilePieces.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

// Every file-system query and change of the system goes through this
// interface, so tests can substitute one that fails where they want
// (a cross-device move, a denied write). Operations that change or read
// content throw FileError; queries that answer yes/no do not throw.
class FileManager {
public:
    virtual ~FileManager() = default;

    // --- Locations: the user's base directories. Nothing is created by
    // asking; each throws FileError when it cannot be told (no home). A
    // program's own folder in them is named by ApplicationFolders.
    virtual std::filesystem::path homeDirectory() const = 0;
    // Settings.
    virtual std::filesystem::path configDirectory() const = 0;
    // Data the user would miss: histories.
    virtual std::filesystem::path dataDirectory() const = 0;
    // State that outlives a session but is no setting: what to put back,
    // logs.
    virtual std::filesystem::path stateDirectory() const = 0;
    // Work that may be lost.
    virtual std::filesystem::path cacheDirectory() const = 0;
    virtual std::filesystem::path temporaryDirectory() const = 0;

    // --- Queries. The three follow symbolic links (a dangling link does not
    // exist) and answer false when the item cannot be examined.
    virtual bool fileExists(const std::filesystem::path& path) const = 0;
    virtual bool isDirectory(const std::filesystem::path& path) const = 0;
    // Whether two paths name one item (the same device and inode), as two
    // spellings on a file system that ignores case or a path through a link
    // do.
    virtual bool sameItem(const std::filesystem::path& first, const std::filesystem::path& second) const = 0;
    virtual FileAttributes attributes(const std::filesystem::path& path) const = 0;
    // The absolute path with every symbolic link, "." and ".." resolved; the
    // item must exist.
    virtual std::filesystem::path realpath(const std::filesystem::path& path) const = 0;
    // Full paths of the entries (hidden ones too, without "." and ".."),
    // sorted by name.
    virtual std::vector<std::filesystem::path> contentsOfDirectory(const std::filesystem::path& path) const = 0;
    virtual std::string readFile(const std::filesystem::path& path) const = 0;
    // Whether two items hold the same content: two regular files the same
    // bytes, or two symbolic links the same target text; false for any other
    // pair. Files are read piece by piece, so their size does not matter.
    // Throws FileError when either cannot be read.
    virtual bool contentsEqual(const std::filesystem::path& first, const std::filesystem::path& second) const = 0;
    // The names of the item's own extended attributes (access lists among
    // them: "system.posix_acl_access"), sorted; empty where the file system
    // keeps none. Throws FileError when the item cannot be read.
    virtual std::vector<std::string> extendedAttributeNames(const std::filesystem::path& path) const = 0;

    // --- Changes.
    // With intermediates, missing parents are created and an existing
    // directory is no error; without, the parent must exist and the
    // directory must not.
    virtual void createDirectory(const std::filesystem::path& path, bool withIntermediates, mode_t mode = 0755) = 0;
    // Creates a new file; fails with EEXIST if anything is at the path.
    virtual void createFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) = 0;
    // Replaces the file so that a reader, and the disk after a crash, hold
    // either the old content or the new, never a mix. On failure the target
    // is untouched and no temporary file remains; the error names the step.
    virtual void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                     mode_t mode = 0644) = 0;
    // writeFileAtomically for content that `write` makes piece by piece and
    // hands over as it goes: the disk starts on the first megabytes while
    // the later ones are still being made, and the file is synced once, at
    // the end. Whatever `write` throws ends the write as a failed step does:
    // the target is untouched and no temporary file remains, so `write` may
    // check what it made and refuse it.
    virtual void writeFileInPieces(const std::filesystem::path& path,
                                   const std::function<void(FilePieces&)>& write, mode_t mode = 0644) = 0;
    // Creates a new file that appears whole or not at all, also after a
    // crash: EEXIST if anything is at the path, checked and taken in one step,
    // so a file that another writer made meanwhile is never replaced. On
    // failure nothing is left behind; the error names the step.
    virtual void createFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                      mode_t mode = 0644) = 0;
    // Copies a file, symbolic link or directory tree with its permission
    // bits, modification times and extended attributes, and its owner where
    // this process may give it. Fails with EEXIST if `to` exists; a failed
    // copy leaves nothing at `to`.
    virtual void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Renames without ever replacing: EEXIST if `to` exists; EXDEV
    // (std::errc::cross_device_link) across file systems, where the caller
    // decides whether to copy instead.
    virtual void moveItem(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Renames `from` over `to` in one step, replacing whatever file is there,
    // and syncs the folder of `to`, so that after a crash the folder holds
    // either the old item or the new one. Both must be on one file system.
    virtual void replaceItem(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removes a file, link or whole directory tree; ENOENT if nothing is there.
    virtual void removeItem(const std::filesystem::path& path) = 0;
    // Removes a directory only while it is empty: ENOTEMPTY otherwise.
    virtual void removeEmptyDirectory(const std::filesystem::path& path) = 0;
    virtual void setPermissions(const std::filesystem::path& path, mode_t mode) = 0;
};

} // namespace platform
