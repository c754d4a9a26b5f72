// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Store/ConfigStore.h"

#include <optional>
#include <string>

namespace tervalin::app {

// The configuration the application starts with and what the user is told
// about it.
struct ConfigLoadResult {
    vantrel::core::VantrelConfig config;
    std::optional<std::string> message;
    // False when the stored file had to be left untouched: nothing may be
    // saved over it for the rest of the process.
    bool persistenceAllowed = true;
};

inline constexpr std::string_view configUnrecoverableText =
    "Settings could not be recovered. The original file has been preserved.";
inline constexpr std::string_view configUnavailableText =
    "Settings are temporarily unavailable. The saved file has been preserved.";

// Loads through the store and recovers from a damaged or unreadable file.
// A damaged file is copied aside (never removed or moved) and the last saved
// settings are used, or the defaults when those cannot be read either, and
// the message says which and names the copy. A file that cannot be read, or
// a damaged one that cannot be copied, leaves the defaults in use and saving
// off. Never throws.
ConfigLoadResult loadConfigRecovering(vantrel::core::ConfigStore& store);

// What the load applies besides the configuration's own normalisation: the
// known pointer devices de-duplicated and sorted, the retired "sound" tray
// tile turned into "screenshot" (repeats dropped, first kept). The file
// manager's pin is seeded later, once the desktop names it (FileManagerPins).
vantrel::core::VantrelConfig normalizedAfterLoad(const vantrel::core::VantrelConfig& loaded);

} // namespace tervalin::app
