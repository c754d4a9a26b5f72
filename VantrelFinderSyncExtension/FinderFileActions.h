// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelFinderSyncExtension/FinderCutSetFile.h"

#include "Platform/Desktop/FileReveal.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/UI/AlertPresenter.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::finder_extension {

// What the actions work with; all owned by the caller and outliving them.
struct FinderActionServices {
    platform::FileManager& files;
    platform::FileReveal& reveal;
    platform::AlertPresenter& alerts;
    std::function<platform::WallTime()> now;
};

// The file work behind the context menu's items, as the helper program
// carries it out. Each action that changes files holds the cut set's lock
// for its whole read-change-write, so two actions started one after another
// never interleave: a paste still moving cannot delete a cut stored
// meanwhile, and two pastes never plan the same items. Failures are logged
// and shown as warning alerts once the lock is let go, so an alert left
// open never holds up another action. Successes show nothing.
class FinderFileActions {
public:
    FinderFileActions(FinderCutSetFile cutSetFile, FinderActionServices services);

    // Stores the selection, in its order, as the cut set with the current
    // time, replacing any earlier cut. An empty selection does nothing.
    void cut(const std::vector<std::filesystem::path>& selection);
    // Moves the cut items into the folder, planned whole before anything
    // moves. All moved: the cut set is deleted. Some failed: the cut set
    // keeps just those, with the cut's time.
    void paste(const std::optional<std::filesystem::path>& targetFolder);
    // "New Text Document.txt", else "New Text Document 2.txt" and so on:
    // the first name nothing holds, never overwriting. No folder: nothing.
    void createTextFile(const std::optional<std::filesystem::path>& targetFolder);
    // "New Folder", else "New Folder 2" and so on. No folder: nothing.
    void createFolder(const std::optional<std::filesystem::path>& targetFolder);
    // Shows the item that copied text names in the file manager, a folder
    // opened and a file selected in its folder, and never opens or starts
    // it. `done` runs on `queue` once the file manager has answered, or at
    // once when the text is refused.
    void openClipboardPath(const std::optional<std::string>& text, std::shared_ptr<platform::Queue> queue,
                           std::function<void()> done);

private:
    std::optional<platform::Alert> cutLocked(const std::vector<std::filesystem::path>& selection);
    std::optional<platform::Alert> pasteLocked(const std::optional<std::filesystem::path>& targetFolder);
    void show(const std::optional<platform::Alert>& alert);
    // Makes a new `kind` of item with `make` in the target folder, under the
    // first free name from `base` and `extension`, with the cut set's lock
    // held so that no paste works in the folder meanwhile; alerts with
    // `failureTitle` when it cannot.
    void createNewItem(const std::optional<std::filesystem::path>& targetFolder, const std::string& base,
                       const std::string& extension, const std::string& kind, const std::string& failureTitle,
                       const std::function<void(const std::filesystem::path&)>& make);

    FinderCutSetFile cutSetFile_;
    FinderActionServices services_;
};

} // namespace vantrel::finder_extension
