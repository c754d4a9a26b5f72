// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "VantrelCore/Runtime/CoreError.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vantrel::core {

// Why clipboard text cannot be revealed in the file manager. The payload is
// the scheme as written for unsupportedScheme, the resolved path for
// pathMissing and unsafeTarget, and empty for empty; it is for the user's
// eyes only, and what() leaves it out.
class FinderClipboardPathError : public CoreError {
public:
    enum class Kind {
        // A URL with a scheme other than "file".
        unsupportedScheme,
        // Nothing exists at the resolved path.
        pathMissing,
        // A bundle, installer, launcher or script by its extension, or an
        // executable file.
        unsafeTarget,
        // No text, or only white space.
        empty,
    };

    FinderClipboardPathError(Kind kind, std::string payload);

    Kind kind() const { return kind_; }
    const std::string& payload() const { return payload_; }

    friend bool operator==(const FinderClipboardPathError& lhs, const FinderClipboardPathError& rhs)
    {
        return lhs.kind_ == rhs.kind_ && lhs.payload_ == rhs.payload_;
    }

private:
    Kind kind_;
    std::string payload_;
};

// A folder or a file that may safely be revealed.
struct FinderClipboardPathTarget {
    enum class Kind { directory, file };

    Kind kind = Kind::file;
    std::filesystem::path path;

    friend bool operator==(const FinderClipboardPathTarget&, const FinderClipboardPathTarget&) = default;
};

// Turns clipboard text (a path, "~/path", a quoted path or a "file" URL) into
// the item it names, with links resolved. Refuses other URL schemes, missing
// items, and anything that could launch code: application and other bundles,
// installer packages, launchers and scripts by extension, executable files.
FinderClipboardPathTarget resolveFinderClipboardPath(const std::optional<std::string>& text,
                                                     const platform::FileManager& files);

// Whether a lower-case path extension marks an item that launches code.
bool isUnsafeFinderExtension(std::string_view lowercaseExtension);

} // namespace vantrel::core
