// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KeyboardExceptionRowData.h"

#include <functional>
#include <map>

namespace tervalin::input_settings {

using vantrel::design::DesignColor;

// Holds the fixed descriptions of well-known applications and finds them by id. The rows live in
// one static list, and the lookup table built from it stores pointers into that list instead of
// copies. Callers may therefore keep a returned pointer, but have to copy the row before changing
// it.
const std::vector<KeyboardExceptionRowData>& suggestedKeyboardExceptions()
{
    static const std::vector<KeyboardExceptionRowData> rows{
        {"org.gnome.Terminal", "Terminal", "Ctrl-C interrupts a running command here.", true, "terminal",
         DesignColor::fixedColor({0, 0, 0})},
        {"org.kde.konsole", "Konsole", "Another terminal - keeps Ctrl native.", true, "terminal",
         DesignColor::fixedColor({0.18, 0.18, 0.2})},
        {"code", "Visual Studio Code", "Ctrl is its main shortcut key.", true,
         "chevron.left.forwardslash.chevron.right", DesignColor::fixedColor({0.15, 0.39, 0.79})},
        {"jetbrains-idea", "IntelliJ IDEA", "Build, run and debug live on Ctrl.", true, "hammer",
         DesignColor::fixedColor({0.12, 0.44, 0.9})},
        {"org.remmina.Remmina", "Remmina", "Send every key straight to the PC.", true, "display",
         DesignColor::fixedColor({0.04, 0.42, 0.45})},
        {"blender", "Blender", "A few rules you set up yourself.", false, "shippingbox",
         DesignColor::fixedColor({0.91, 0.48, 0.16})},
    };
    return rows;
}

const KeyboardExceptionRowData* suggestedKeyboardException(std::string_view bundleID)
{
    // Made once, on first use, and kept for the life of the process.
    static const auto table = [] {
        // std::less<> lets find() take the string_view without making a string of it.
        std::map<std::string, const KeyboardExceptionRowData*, std::less<>> byID;
        // The pointers stay valid because the list is constant and never reallocates. Should an id
        // appear twice, emplace keeps the first row.
        for (const KeyboardExceptionRowData& row : suggestedKeyboardExceptions())
            byID.emplace(row.bundleID, &row);
        return byID;
    }();
    const auto found = table.find(bundleID);
    return found == table.end() ? nullptr : found->second;
}

} // namespace tervalin::input_settings
