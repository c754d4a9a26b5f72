// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderClipboardPathMessage.h"

#include "VantrelCore/Finder/FinderClipboardPath.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vantrel::core {

std::optional<std::string> clipboardPathText(const platform::Pasteboard& pasteboard)
{
    const std::vector<std::string> files = pasteboard.fileURLs();
    if (!files.empty())
        return files.front();
    return pasteboard.string();
}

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

std::string clipboardPathErrorMessage(const std::exception& error)
{
    const auto* pathError = dynamic_cast<const FinderClipboardPathError*>(&error);
    if (pathError == nullptr)
        return error.what();
    switch (pathError->kind()) {
    case FinderClipboardPathError::Kind::unsupportedScheme:
        return "Tervalin can open copied file paths and file:// URLs. This clipboard URL uses "
            + plainTextPath(pathError->payload()) + "://.";
    case FinderClipboardPathError::Kind::pathMissing:
        return "No file or folder exists at " + plainTextPath(pathError->payload())
            + ". Check the copied path and try again.";
    case FinderClipboardPathError::Kind::unsafeTarget:
        return "For your safety, Tervalin won't launch apps or packages from a copied path ("
            + plainTextPath(pathError->payload()) + "). Reveal it in the file manager instead.";
    case FinderClipboardPathError::Kind::empty:
        return "Copy a file path first, then choose Open Clipboard Path again.";
    }
    return error.what();
}

} // namespace vantrel::core
