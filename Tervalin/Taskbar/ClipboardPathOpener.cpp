#include "Tervalin/Taskbar/ClipboardPathOpener.h"

#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Finder/FinderClipboardPath.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tervalin::app {

using vantrel::core::FinderClipboardPathError;
using vantrel::core::FinderClipboardPathTarget;

namespace {

// A copied path is shown as it is, but never as more than one line or with
// its characters reordered: line breaks and other control characters, and
// the marks that change the direction of text (which could make
// "txt.exe" read "exe.txt"), become U+FFFD.
std::string plainTextPath(std::string_view path)
{
    static constexpr std::string_view replacement = "\uFFFD";
    static constexpr std::array<std::string_view, 11> directionMarks{
        "\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D",
        "\u202E", "\u2066", "\u2067", "\u2068", "\u2069",
    };
    std::string shown;
    shown.reserve(path.size());
    for (std::size_t index = 0; index < path.size();) {
        const auto byte = static_cast<unsigned char>(path[index]);
        if (byte < 0x20 || byte == 0x7F) {
            shown += replacement;
            ++index;
            continue;
        }
        const auto mark = std::find_if(directionMarks.begin(), directionMarks.end(), [&](std::string_view candidate) {
            return path.substr(index).starts_with(candidate);
        });
        if (mark != directionMarks.end()) {
            shown += replacement;
            index += mark->size();
            continue;
        }
        shown += path[index];
        ++index;
    }
    return shown;
}

} // namespace

std::string clipboardPathErrorMessage(const std::exception& error)
{
    const auto* pathError = dynamic_cast<const FinderClipboardPathError*>(&error);
    if (pathError == nullptr)
        return error.what();
    switch (pathError->kind()) {
    case FinderClipboardPathError::Kind::unsupportedScheme:
        return "Tervalin can open copied Mac file paths and file:// URLs. This clipboard URL uses "
            + plainTextPath(pathError->payload()) + "://.";
    case FinderClipboardPathError::Kind::pathMissing:
        return "No file or folder exists at " + plainTextPath(pathError->payload())
            + ". Check the copied path and try again.";
    case FinderClipboardPathError::Kind::unsafeTarget:
        return "For your safety, Tervalin won't launch apps or packages from a copied path ("
            + plainTextPath(pathError->payload()) + "). Reveal it in Finder instead.";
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
    if (opened)
        model_.lastError.set(std::nullopt);
    else
        model_.lastError.set(std::move(failure));
    if (services_.playOutcomeSound)
        services_.playOutcomeSound(opened);
}

} // namespace tervalin::app
