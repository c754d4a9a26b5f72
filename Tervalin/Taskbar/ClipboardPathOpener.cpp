// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/ClipboardPathOpener.h"

#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Finder/FinderClipboardPath.h"
#include "VantrelCore/Finder/FinderClipboardPathMessage.h"

namespace tervalin::app {

using vantrel::core::FinderClipboardPathError;
using vantrel::core::FinderClipboardPathTarget;
using vantrel::core::clipboardPathErrorMessage;
using vantrel::core::plainTextPath;

// Resolves the clipboard's text to a path and has the file manager open the folder or reveal the
// file. Each outcome goes through finish: at once when resolving throws, otherwise from a callback
// queued on the main queue, after openClipboardPath has returned. The model and services are held
// by reference and must outlive this object.
ClipboardPathOpener::ClipboardPathOpener(VantrelSettingsModel& model, TaskbarServices& services)
    : model_(model), services_(services)
{
}

void ClipboardPathOpener::openClipboardPath()
{
    const std::optional<std::string> text = vantrel::core::clipboardPathText(services_.pasteboard);

    FinderClipboardPathTarget target;
    try {
        target = vantrel::core::resolveFinderClipboardPath(text, *services_.fileManager);
    } catch (const std::exception& error) {
        finish(false, clipboardPathErrorMessage(error));
        return;
    }
    // The file manager answers later; only its answer tells whether anything
    // was shown.
    auto done = lifetime_.guard([this, path = target.path](const platform::DesktopOpenResult& result) {
        // The path was copied into the callback because target is gone by the time it runs. The
        // fallback sentence is used when the failure text is empty; after a success finish ignores
        // it.
        finish(result.opened, result.failure.empty() ? "The file manager could not show " + plainTextPath(path.string()) + "."
                                                     : result.failure);
    });
    if (target.kind == FinderClipboardPathTarget::Kind::directory)
        services_.fileReveal.openFolder(target.path, services_.scheduler.mainQueue(), done);
    else
        services_.fileReveal.revealFile(target.path, services_.scheduler.mainQueue(), done);
}

void ClipboardPathOpener::finish(bool opened, std::string failure)
{
    // A success clears the error left by an earlier attempt.
    if (opened)
        model_.lastError.set(std::nullopt);
    else
        model_.lastError.set(std::move(failure));
    if (services_.playOutcomeSound)
        services_.playOutcomeSound(opened);
}

} // namespace tervalin::app
