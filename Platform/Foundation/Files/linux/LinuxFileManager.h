// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

namespace platform {

// The file manager on Linux. Locations follow the XDG base directories,
// read from the environment at each call (HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_STATE_HOME, XDG_CACHE_HOME, TMPDIR; a relative or empty
// XDG value is ignored as the XDG rules say). Every operation is open for
// overriding so a test can make one step
// fail, and so are the system calls in which file systems differ.
//
// An item that has been put in place is never taken for a failed write: when
// syncing its folder afterwards fails, the item is there and the failure is
// logged, not thrown.
class LinuxFileManager : public FileManager {
public:
    std::filesystem::path homeDirectory() const override;
    // $XDG_CONFIG_HOME, by default ~/.config.
    std::filesystem::path configDirectory() const override;
    // $XDG_DATA_HOME, by default ~/.local/share.
    std::filesystem::path dataDirectory() const override;
    // $XDG_STATE_HOME, by default ~/.local/state.
    std::filesystem::path stateDirectory() const override;
    // $XDG_CACHE_HOME, by default ~/.cache.
    std::filesystem::path cacheDirectory() const override;
    // $TMPDIR, by default /tmp.
    std::filesystem::path temporaryDirectory() const override;

    bool fileExists(const std::filesystem::path& path) const override;
    bool isDirectory(const std::filesystem::path& path) const override;
    bool sameItem(const std::filesystem::path& first, const std::filesystem::path& second) const override;
    FileAttributes attributes(const std::filesystem::path& path) const override;
    std::filesystem::path realpath(const std::filesystem::path& path) const override;
    std::vector<std::filesystem::path> contentsOfDirectory(const std::filesystem::path& path) const override;
    std::string readFile(const std::filesystem::path& path) const override;
    bool contentsEqual(const std::filesystem::path& first, const std::filesystem::path& second) const override;
    std::vector<std::string> extendedAttributeNames(const std::filesystem::path& path) const override;

    void createDirectory(const std::filesystem::path& path, bool withIntermediates, mode_t mode = 0755) override;
    void createFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override;
    // Temporary file beside the target (O_EXCL, `mode` less the umask),
    // write, fsync, rename over the target, fsync the directory.
    void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override;
    // The same steps, each piece written as it comes and the disk asked to
    // start on every megabyte written, so that little is left for the sync.
    void writeFileInPieces(const std::filesystem::path& path, const std::function<void(FilePieces&)>& write,
                           mode_t mode = 0644) override;
    // The same steps, but the rename never replaces (see moveItem).
    void createFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override;
    // Copies into a temporary sibling of `to`, then moves it into place
    // without replacing, so `to` appears complete or not at all.
    void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) override;
    // renameat2(RENAME_NOREPLACE). Where the file system does not know that
    // flag (NFS, some FUSE mounts answer EINVAL): a file or link is linked
    // at `to` and unlinked at `from`, or, where links are refused too,
    // copied with O_EXCL and then removed; a folder takes the place of an
    // empty folder made at `to` for it. Never replaces anything.
    void moveItem(const std::filesystem::path& from, const std::filesystem::path& to) override;
    // rename(2), then fsync of the target's folder.
    void replaceItem(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void removeItem(const std::filesystem::path& path) override;
    void removeEmptyDirectory(const std::filesystem::path& path) override;
    void setPermissions(const std::filesystem::path& path, mode_t mode) override;

protected:
    // The calls file systems differ in, each answering 0 or the errno value.
    virtual int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) const;
    virtual int hardLink(const std::filesystem::path& from, const std::filesystem::path& to) const;
    virtual int syncDirectory(const std::filesystem::path& directory) const;

private:
    // Writes a synced temporary sibling and moves it onto `path`, replacing
    // what is there or (without `replaces`) failing with EEXIST.
    void placeDurably(const std::filesystem::path& path, const std::function<void(FilePieces&)>& write, mode_t mode,
                      bool replaces) const;
    // moveItem's steps; `operation` names them in a FileError.
    void placeWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                               const std::string& operation) const;
    // Syncs the folder that now holds an item; a failure is logged.
    void syncFolderOfPlacedItem(const std::filesystem::path& item) const;
    std::optional<std::filesystem::path> knownHomeDirectory() const;
    // The variable's directory, else `fallback` beneath the home directory.
    std::filesystem::path baseDirectory(const char* variable, const std::filesystem::path& fallback) const;
};

} // namespace platform
