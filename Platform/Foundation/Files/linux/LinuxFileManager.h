#pragma once

#include "Platform/Foundation/Files/FileManager.h"

namespace platform {

// The file manager on Linux. Locations follow the XDG base directories,
// read from the environment at each call (HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_STATE_HOME, XDG_CACHE_HOME, TMPDIR; a relative or empty
// XDG value is ignored as the XDG rules say). Every operation is open for
// overriding so a test can make one step fail.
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
    FileAttributes attributes(const std::filesystem::path& path) const override;
    std::filesystem::path realpath(const std::filesystem::path& path) const override;
    std::vector<std::filesystem::path> contentsOfDirectory(const std::filesystem::path& path) const override;
    std::string readFile(const std::filesystem::path& path) const override;
    bool contentsEqual(const std::filesystem::path& first, const std::filesystem::path& second) const override;

    void createDirectory(const std::filesystem::path& path, bool withIntermediates, mode_t mode = 0755) override;
    void createFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override;
    // Temporary file beside the target (O_EXCL, `mode` less the umask),
    // write, fsync, rename over the target, fsync the directory. A failure
    // of the last step is still thrown although the new content is in place,
    // because its durability is then unknown.
    void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override;
    // The same steps, but the rename never replaces (RENAME_NOREPLACE).
    void createFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override;
    // Copies into a temporary sibling of `to`, then renames it into place
    // without replacing, so `to` appears complete or not at all.
    void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void moveItem(const std::filesystem::path& from, const std::filesystem::path& to) override;
    // rename(2), then fsync of the target's folder; a failure of the sync is
    // thrown although the item is in place.
    void replaceItem(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void removeItem(const std::filesystem::path& path) override;
    void setPermissions(const std::filesystem::path& path, mode_t mode) override;

private:
    // Writes a synced temporary sibling and renames it onto `path`, replacing
    // what is there or (without `replaces`) failing with EEXIST.
    static void placeDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode, bool replaces);
    std::optional<std::filesystem::path> knownHomeDirectory() const;
    // The variable's directory, else `fallback` beneath the home directory.
    std::filesystem::path baseDirectory(const char* variable, const std::filesystem::path& fallback) const;
};

} // namespace platform
