// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::core {

// What on the clipboard names the item to show: the first copied file (files
// copied in a file manager come as URLs, and their text lists every one, a
// line each), else the clipboard's plain text, else nothing.
std::optional<std::string> clipboardPathText(const platform::Pasteboard& pasteboard);

// The text the user reads when copied text cannot be shown in the file
// manager: one per FinderClipboardPathError case, any other error's own
// description otherwise. The path in it stays on one line, in the order it
// was written (see plainTextPath).
std::string clipboardPathErrorMessage(const std::exception& error);

// A path as it may be shown in a message: line breaks and other control
// characters, and the marks that change the direction of text (which could
// make "txt.exe" read "exe.txt"), become U+FFFD.
std::string plainTextPath(std::string_view path);

} // namespace vantrel::core
