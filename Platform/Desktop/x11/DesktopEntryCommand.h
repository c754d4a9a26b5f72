// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a desktop entry's field codes stand for when it is started without
// files or URLs.
struct DesktopEntryFields {
    // %c: the entry's (translated) name.
    std::string name;
    // %i: "--icon" and the icon, when the entry has one.
    std::optional<std::string> icon;
    // %k: where the entry lies.
    std::filesystem::path location;
};

// The argument vector a desktop entry's Exec value names: split at unquoted
// spaces, double quotes grouping (inside them a backslash takes the next
// ", `, $ or \ literally), field codes expanded as `fields` say, the file and
// URL codes (%f %F %u %U) and the deprecated ones dropped, and an argument
// that only held a dropped code removed. Expanded values are single
// arguments as they are: nothing is parsed twice, nothing reaches a shell.
// Nothing for an empty command, an unterminated quote or an unknown field
// code.
std::optional<std::vector<std::string>> desktopEntryCommand(std::string_view exec, const DesktopEntryFields& fields);

} // namespace platform
