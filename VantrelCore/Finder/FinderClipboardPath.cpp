// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderClipboardPath.h"

#include "VantrelCore/Finder/FileURL.h"
#include "VantrelCore/Finder/FinderItemPaths.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vantrel::core {

namespace {

// Without the payload: the clipboard text may be a password, and what() is
// what ends up in logs.
std::string describe(FinderClipboardPathError::Kind kind)
{
    using Kind = FinderClipboardPathError::Kind;
    switch (kind) {
    case Kind::unsupportedScheme: return "the clipboard text is a URL of a scheme other than file";
    case Kind::pathMissing: return "the clipboard text names no file or folder";
    case Kind::unsafeTarget: return "the clipboard text names an item that could launch a program";
    case Kind::empty: return "the clipboard holds no text";
    }
    return "the clipboard text is not a path";
}

// Bundles, installers and scripts of the file manager's world, plus the
// desktop launchers that start programs on this one.
constexpr std::array<std::string_view, 23> unsafeExtensions{
    // Bundles.
    "app", "bundle", "framework", "plugin", "kext", "xpc", "prefpane", "qlgenerator", "appex", "systemextension",
    "dext", "wdgt", "action", "mdimporter", "component",
    // Installers.
    "pkg", "mpkg",
    // Scripts and workflows.
    "command", "workflow", "scpt", "scptd", "applescript",
    // Desktop launchers.
    "desktop",
};

// The length of a white-space or line-break character at the start of
// `text` (ASCII and the Unicode spaces and separators), or 0.
std::size_t leadingSpaceLength(std::string_view text)
{
    static constexpr std::array<std::string_view, 19> unicodeSpaces{
        "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
        "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
    };
    if (text.empty())
        return 0;
    if (std::string_view(" \t\n\r\v\f").find(text.front()) != std::string_view::npos)
        return 1;
    for (auto space : unicodeSpaces)
        if (text.starts_with(space))
            return space.size();
    return 0;
}

std::size_t trailingSpaceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    if (std::string_view(" \t\n\r\v\f").find(text.back()) != std::string_view::npos)
        return 1;
    // Multi-byte spaces are two or three bytes long.
    for (std::size_t length = 2; length <= 3 && length <= text.size(); ++length)
        if (leadingSpaceLength(text.substr(text.size() - length)) == length)
            return length;
    return 0;
}

std::string_view trimmed(std::string_view text)
{
    while (std::size_t length = leadingSpaceLength(text))
        text.remove_prefix(length);
    while (std::size_t length = trailingSpaceLength(text))
        text.remove_suffix(length);
    return text;
}

std::string_view unquoted(std::string_view text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

std::string lowercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return text;
}

// A path as typed: "~" and "~/..." start at the home folder, and so does a
// relative path, since a desktop program has no working folder the user
// could mean.
std::filesystem::path typedPath(std::string_view text, const platform::FileManager& files)
{
    if (text == "~")
        return files.homeDirectory();
    if (text.starts_with("~/"))
        return files.homeDirectory() / std::filesystem::path(text.substr(2));
    std::filesystem::path path{std::string(text)};
    if (path.is_relative())
        return files.homeDirectory() / path;
    return path;
}

[[noreturn]] void raise(FinderClipboardPathError::Kind kind, std::string payload)
{
    throw FinderClipboardPathError(kind, std::move(payload));
}

} // namespace

FinderClipboardPathError::FinderClipboardPathError(Kind kind, std::string payload)
    : CoreError(describe(kind)), kind_(kind), payload_(std::move(payload))
{
}

bool isUnsafeFinderExtension(std::string_view lowercaseExtension)
{
    return std::find(unsafeExtensions.begin(), unsafeExtensions.end(), lowercaseExtension) != unsafeExtensions.end();
}

FinderClipboardPathTarget resolveFinderClipboardPath(const std::optional<std::string>& text,
                                                     const platform::FileManager& files)
{
    using Kind = FinderClipboardPathError::Kind;
    if (!text)
        raise(Kind::empty, {});
    const std::string_view trimmedText = trimmed(*text);
    if (trimmedText.empty())
        raise(Kind::empty, {});
    const std::string_view candidate = unquoted(trimmedText);

    std::filesystem::path path;
    if (const auto scheme = urlScheme(candidate)) {
        if (lowercased(std::string(*scheme)) != "file")
            raise(Kind::unsupportedScheme, std::string(*scheme));
        const auto filePath = pathFromFileURL(candidate);
        if (!filePath)
            raise(Kind::pathMissing, std::string(candidate));
        path = *filePath;
    } else {
        path = typedPath(candidate, files);
    }

    path = finder_paths::normalized(path);
    try {
        path = files.realpath(path);
    } catch (const platform::FileError&) {
        raise(Kind::pathMissing, path.string());
    }
    if (!files.fileExists(path))
        raise(Kind::pathMissing, path.string());
    const bool isDirectory = files.isDirectory(path);

    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    if (isUnsafeFinderExtension(lowercased(std::move(extension))))
        raise(Kind::unsafeTarget, path.string());
    if (isDirectory)
        return {FinderClipboardPathTarget::Kind::directory, path};

    // An item that cannot be examined is treated as unsafe.
    bool executable = true;
    try {
        executable = (files.attributes(path).permissions & 0111) != 0;
    } catch (const platform::FileError&) {
        executable = true;
    }
    if (executable)
        raise(Kind::unsafeTarget, path.string());
    return {FinderClipboardPathTarget::Kind::file, path};
}

} // namespace vantrel::core
