// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopOpenResult.h"

#include <filesystem>
#include <string>

namespace platform {

// Opens files and places with the application the desktop chooses for them
// (a document with its editor, a folder with the file manager). Each call
// blocks until the desktop has started the handler or refused: call it off
// the main thread. Any thread.
class DefaultHandlerOpener {
public:
    virtual ~DefaultHandlerOpener() = default;

    // A file or folder, by its absolute path.
    virtual DesktopOpenResult openItem(const std::filesystem::path& item) = 0;
    // A place that is no file, such as "trash:///".
    virtual DesktopOpenResult openLocation(const std::string& uri) = 0;
};

} // namespace platform
