// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Sound/linux/SoundThemeNames.h"

#include <array>
#include <utility>

namespace platform {

// Looks the name up in a small fixed table by exact, case-sensitive comparison: "Pop" gives
// "message", "pop" gives nothing. The returned view refers to a string literal, so it stays valid
// for the whole run.
std::optional<std::string_view> soundThemeEventFor(std::string_view systemSoundName)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> table{{
        {"Glass", "complete"},
        {"Pop", "message"},
        {"Tink", "audio-volume-change"},
        {"Basso", "dialog-error"},
    }};
    for (const auto& [name, event] : table) {
        if (name == systemSoundName)
            return event;
    }
    return std::nullopt;
}

} // namespace platform
