// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/x11/X11WindowManagerName.h"

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform {

// Follows the window id on the root window to the check window for the name, and compares that
// name with openbox.
std::optional<std::string> x11WindowManagerName(X11Connection& connection)
{
    const X11Properties properties(connection);
    const auto check = properties.window(connection.root(), "_NET_SUPPORTING_WM_CHECK");
    // The check window names itself too while the window manager runs.
    if (!check || properties.window(*check, "_NET_SUPPORTING_WM_CHECK") != check)
        return std::nullopt;
    return properties.text(*check, "_NET_WM_NAME");
}

bool x11OpenboxRuns(X11Connection& connection)
{
    constexpr std::string_view openbox = "openbox";
    const auto name = x11WindowManagerName(connection);
    // The four-iterator std::equal also compares lengths, so "openbox2" does not match. Only the
    // reported name is lowercased, so "Openbox" matches as long as the literal stays lowercase.
    return name && std::equal(name->begin(), name->end(), openbox.begin(), openbox.end(), [](char ours, char its) {
               return std::tolower(static_cast<unsigned char>(ours)) == its;
           });
}

} // namespace platform
