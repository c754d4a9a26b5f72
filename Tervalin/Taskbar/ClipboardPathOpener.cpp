#include "Tervalin/Taskbar/ClipboardPathOpener.h"

#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Finder/FinderClipboardPath.h"

namespace tervalin::app {

using vantrel::core::FinderClipboardPathError;
using vantrel::core::FinderClipboardPathTarget;

std::string clipboardPathErrorMessage(const std::exception& error)
{
    const auto* pathError = dynamic_cast<const FinderClipboardPathError*>(&error);
    if (pathError == nullptr)
        return error.what();
    switch (pathError->kind()) {
    case FinderClipboardPathError::Kind::unsupportedScheme:
        return "Tervalin can open copied Mac file paths and file:// URLs. This clipboard URL uses "
            + pathError->payload() + "://.";
    case FinderClipboardPathError::Kind::pathMissing:
        return "No file or folder exists at " + pathError->payload() + ". Check the copied path and try again.";
    case FinderClipboardPathError::Kind::unsafeTarget:
        return "For your safety, Tervalin won't launch apps or packages from a copied path (" + pathError->payload()
            + "). Reveal it in Finder instead.";
    case FinderClipboardPathError::Kind::empty:
        return "Copy a Finder path first, then choose Open Clipboard Path again.";
    }
    return error.what();
}

ClipboardPathOpener::ClipboardPathOpener(VantrelSettingsModel& model, TaskbarServices& services)
    : model_(model), services_(services)
{
}

void ClipboardPathOpener::openClipboardPath()
{
    // Files copied in a file manager come as URLs; their text form lists
    // every file, one a line, so the first URL is the one to take.
    const std::vector<std::string> files = services_.pasteboard.fileURLs();
    const std::optional<std::string> text = files.empty() ? services_.pasteboard.string() : files.front();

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
        finish(result.opened, result.failure.empty() ? "The file manager could not show " + path.string() + "."
                                                     : result.failure);
    });
    if (target.kind == FinderClipboardPathTarget::Kind::directory)
        services_.fileReveal.openFolder(target.path, services_.scheduler.mainQueue(), done);
    else
        services_.fileReveal.revealFile(target.path, services_.scheduler.mainQueue(), done);
}

void ClipboardPathOpener::finish(bool opened, std::string failure)
{
    if (opened)
        model_.lastError.set(std::nullopt);
    else
        model_.lastError.set(std::move(failure));
    if (services_.playOutcomeSound)
        services_.playOutcomeSound(opened);
}

} // namespace tervalin::app
