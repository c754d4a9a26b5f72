// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/FinderFileActions.h"

#include "VantrelFinderSyncExtension/FinderActionTexts.h"

#include "VantrelCore/Finder/FinderClipboardPath.h"
#include "VantrelCore/Finder/FinderItemPaths.h"
#include "VantrelCore/Finder/FinderMoveBatch.h"
#include "VantrelCore/Finder/FinderMovePlanner.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"

#include <exception>
#include <system_error>

namespace vantrel::finder_extension {

using vantrel::core::FinderCutSet;
using vantrel::core::VantrelLogger;

namespace {

// Carries out the menu's cut, paste and new-item actions, and shows the item that a clipboard path
// names. The actions that change files work under the cut set's lock and hand any alert to show()
// only after the lock's scope has ended. The cut set file is the state they share: cut writes it,
// paste reads it and then deletes or shrinks it, and the create actions use only its lock.
// openClipboardPath takes no lock and finishes later through a callback.
const platform::Logger& logger() { return VantrelLogger::finderSync(); }

platform::Alert alert(std::string title, std::string text) { return {std::move(title), std::move(text), {"OK"}}; }

// Why clipboard text was refused, in words that hold none of it.
std::string clipboardRefusalForLog(const std::exception& error)
{
    if (dynamic_cast<const vantrel::core::FinderClipboardPathError*>(&error) != nullptr)
        return error.what();
    // A filesystem_error is a system_error too, and its what() may quote the paths it failed on,
    // so only the code's message is used, such as "Permission denied".
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return "the clipboard text could not be resolved: " + system->code().message();
    return "the clipboard text could not be resolved";
}

} // namespace

FinderFileActions::FinderFileActions(FinderCutSetFile cutSetFile, FinderActionServices services)
    : cutSetFile_(std::move(cutSetFile)), services_(std::move(services))
{
}

void FinderFileActions::show(const std::optional<platform::Alert>& shown)
{
    if (shown)
        services_.alerts.runModal(*shown);
}

void FinderFileActions::cut(const std::vector<std::filesystem::path>& selection)
{
    if (selection.empty())
        return;
    // The lock is a local of cutLocked, so it is already released when the returned alert reaches
    // runModal.
    show(cutLocked(selection));
}

std::optional<platform::Alert> FinderFileActions::cutLocked(const std::vector<std::filesystem::path>& selection)
{
    try {
        // The lock needs a name: an unnamed temporary would be released at the end of this
        // statement, before store() runs.
        const platform::ExclusiveFileLock lock = cutSetFile_.lock();
        cutSetFile_.store(FinderCutSet{selection, services_.now()});
    } catch (const std::exception& error) {
        logger().error(std::string("Failed to store file manager cut set: ") + error.what());
        return alert(finder_alert::couldNotCut,
                     "Tervalin could not save this selection. " + finderErrorText(error));
    }
    logger().info("Stored file manager cut set with " + std::to_string(selection.size()) + " item(s)");
    return std::nullopt;
}

void FinderFileActions::paste(const std::optional<std::filesystem::path>& targetFolder)
{
    show(pasteLocked(targetFolder));
}

std::optional<platform::Alert> FinderFileActions::pasteLocked(const std::optional<std::filesystem::path>& targetFolder)
{
    auto refused = [](const std::exception& error) {
        logger().error(std::string("Failed to move file manager cut set: ") + error.what());
        return alert(finder_alert::couldNotMove, finderErrorText(error));
    };
    // Declared outside the try block so that the lock taken inside it lasts until this method
    // returns, covering the planning, the moves and the rewrite of the cut set.
    std::optional<platform::ExclusiveFileLock> lock;
    FinderCutSet cutSet;
    try {
        lock.emplace(cutSetFile_.lock());
        cutSet = cutSetFile_.load();
    } catch (const std::exception& error) {
        return refused(error);
    }
    // Checked after the load, so a cut set that cannot be loaded is reported ahead of a missing
    // folder. The cut stays stored for another try.
    if (!targetFolder)
        return alert(finder_alert::couldNotMove, "Choose a folder in the file manager and try Paste Move Here again.");

    std::vector<vantrel::core::FinderMoveOperation> plan;
    try {
        // A planning error, such as a source that no longer exists, ends the paste before the
        // batch starts. The cut set file is left as it was, so the same cut can be pasted again.
        plan = vantrel::core::finderMoveOperations(cutSet, *targetFolder, services_.files);
    } catch (const std::exception& error) {
        return refused(error);
    }
    const auto result = vantrel::core::performFinderMoveBatch(plan, services_.files);
    try {
        if (result.allSucceeded()) {
            cutSetFile_.remove();
        } else {
            // With A, B and C cut and only B failing, the file is rewritten to hold just B under
            // the original createdAt. Keeping A and C would get the next paste refused, since
            // their sources have gone.
            FinderCutSet remaining{{}, cutSet.createdAt};
            for (const auto& failure : result.failures)
                remaining.files.push_back(failure.operation.source);
            cutSetFile_.store(remaining);
        }
    } catch (const std::exception& error) {
        return refused(error);
    }
    // Notes are logged for a partial failure too, where the alert names only the counts and the
    // first failure and leaves the notes out.
    for (const std::string& note : result.notes)
        logger().notice("Moved with a note: " + note);
    if (result.allSucceeded()) {
        logger().info("Moved " + std::to_string(plan.size()) + " file manager item(s)");
        if (!result.notes.empty())
            return alert(finder_alert::movedWithNotes, finderMoveNotesText(result));
        return std::nullopt;
    }
    logger().error("Moved " + std::to_string(result.moved.size()) + " of " + std::to_string(plan.size()) +
                   " file manager item(s); " + std::to_string(result.failures.size()) + " failed");
    return alert(finder_alert::couldNotMoveAll, finderPartialFailureText(result));
}

void FinderFileActions::createTextFile(const std::optional<std::filesystem::path>& targetFolder)
{
    // createFile refuses a name taken meanwhile instead of replacing it.
    createNewItem(targetFolder, "New Text Document", "txt", "text file", finder_alert::couldNotCreateTextFile,
                  [this](const std::filesystem::path& path) { services_.files.createFile(path, {}); });
}

void FinderFileActions::createFolder(const std::optional<std::filesystem::path>& targetFolder)
{
    // The lambda captures `this` and `make` is called before createNewItem returns, so the capture
    // cannot outlive the call.
    createNewItem(targetFolder, "New Folder", {}, "folder", finder_alert::couldNotCreateFolder,
                  [this](const std::filesystem::path& path) { services_.files.createDirectory(path, false); });
}

void FinderFileActions::createNewItem(const std::optional<std::filesystem::path>& targetFolder,
                                      const std::string& base, const std::string& extension, const std::string& kind,
                                      const std::string& failureTitle,
                                      const std::function<void(const std::filesystem::path&)>& make)
{
    if (!targetFolder)
        return;
    // Declared outside the try block so that the alert survives it while the lock does not; show()
    // below then runs with the lock released.
    std::optional<platform::Alert> failure;
    try {
        // Taken before the free name is looked up and held until the item is made, so two create
        // actions cannot settle on the same name.
        const platform::ExclusiveFileLock lock = cutSetFile_.lock();
        // Only a non-empty extension gets a dot: "txt" becomes ".txt", while a folder's empty
        // extension stays empty and the name does not end in a stray dot.
        const auto path = vantrel::core::finder_paths::firstFreeNumberedPath(
            *targetFolder, base, extension.empty() ? std::string() : "." + extension, services_.files);
        make(path);
        logger().info("Created file manager " + kind + ": " + path.filename().string());
    } catch (const std::exception& error) {
        logger().error("Failed to create file manager " + kind + ": " + error.what());
        failure = alert(failureTitle, finderErrorText(error));
    }
    show(failure);
}

void FinderFileActions::openClipboardPath(const std::optional<std::string>& text,
                                          std::shared_ptr<platform::Queue> queue, std::function<void()> done)
{
    // The clipboard may hold a password: the log says what happened, never
    // what the text or the path made of it was.
    vantrel::core::FinderClipboardPathTarget target;
    try {
        target = vantrel::core::resolveFinderClipboardPath(text, services_.files);
    } catch (const std::exception& error) {
        logger().error("Failed to open file manager clipboard path: " + clipboardRefusalForLog(error));
        show(alert(finder_alert::couldNotOpenClipboardPath, finderErrorText(error)));
        // The return after this is needed: `done` has been moved from, and `target` was never
        // filled by the resolver.
        queue->async(std::move(done));
        return;
    }
    // The callback keeps `this` and may run after openClipboardPath has returned, so this object
    // must live until the file manager has answered.
    auto answered = [this, done = std::move(done)](const platform::DesktopOpenResult& result) {
        if (result.opened) {
            logger().info("Opened file manager clipboard path");
        } else {
            logger().error("Failed to open file manager clipboard path: the file manager did not show it");
            show(alert(finder_alert::couldNotOpenClipboardPath, result.failure));
        }
        // Calling an empty std::function throws bad_function_call, so a caller without a follow-up
        // is let through here.
        if (done)
            done();
    };
    if (target.kind == vantrel::core::FinderClipboardPathTarget::Kind::directory)
        services_.reveal.openFolder(target.path, std::move(queue), std::move(answered));
    else
        services_.reveal.revealFile(target.path, std::move(queue), std::move(answered));
}

} // namespace vantrel::finder_extension
