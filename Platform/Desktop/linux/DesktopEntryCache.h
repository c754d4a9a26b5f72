// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Desktop/linux/DesktopEntryScan.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GioFolderWatch;

// The one in-memory copy of the desktop's application entries that the
// application's parts read (the taskbar's names, icons and pins, and any
// catalogue of applications): read off the main thread on a queue of its
// own when made, and read again whenever GIO's file monitors see the XDG
// application folders (or the files choosing default applications) change,
// once the changes have settled. A change of what it holds is announced to
// its observers. Lookups answer from memory.
class DesktopEntryCache final : public ApplicationLookup {
public:
    static constexpr Duration defaultSettleDelay = seconds(0.25);

    struct Options {
        // Highest precedence first; empty: the standard folders.
        std::vector<std::filesystem::path> applicationFolders{};
        // Where mimeapps.list files choose default applications; empty: the
        // standard folders.
        std::vector<std::filesystem::path> associationFolders{};
        // Identifiers that stand for whichever application opens a content
        // type, such as the file manager's identifier for "inode/directory".
        std::map<std::string, std::string, std::less<>> contentTypeAliases{};
        // Empty: GIO's MIME associations.
        DesktopEntryScan::DefaultApplicationFinder defaultApplicationFor{};
        // How long the folders must stay quiet before they are read again:
        // a package manager writes many entries in a row.
        Duration settleDelay = defaultSettleDelay;
        // Whether the folders are watched; without, only rescan() reads them
        // again.
        bool watchFolders = true;
    };

    // Starts the first reading at once.
    DesktopEntryCache(Scheduler& scheduler, Options options);
    ~DesktopEntryCache() override;
    DesktopEntryCache(const DesktopEntryCache&) = delete;
    DesktopEntryCache& operator=(const DesktopEntryCache&) = delete;

    std::shared_ptr<const DesktopEntrySnapshot> snapshot() const override;
    [[nodiscard]] Subscription observeChanges(std::shared_ptr<Queue> queue, std::function<void()> handler) override;
    std::optional<std::string> applicationIdentifier(const std::filesystem::path& location) const override;

    // Reads the folders again once they have been quiet for the settle
    // delay; a request while one waits joins it.
    void rescan();

private:
    struct State;

    std::shared_ptr<State> state_;
    std::unique_ptr<GioFolderWatch> watch_;
};

} // namespace platform
