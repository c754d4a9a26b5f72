// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The sound of the freedesktop sound theme that stands in for one of the
// system sounds the application names; nothing for a name it does not know.
// The theme has no sounds of those names, so each gets the event sound that
// plays the same part: a chime for readiness, a soft pop, a short tick and
// an error tone.
std::optional<std::string_view> soundThemeEventFor(std::string_view systemSoundName);

} // namespace platform
