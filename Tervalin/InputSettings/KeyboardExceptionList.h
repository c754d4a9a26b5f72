// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/KeyboardExceptionRowData.h"

#include "Platform/Desktop/DesktopEntrySnapshot.h"
#include "VantrelCore/Config/KeyboardConfig.h"

#include <string>
#include <vector>

namespace tervalin::input_settings {

// The applications listed under App exceptions, made afresh from the
// configuration at each build of the panel: every default exclusion and
// every application with a profile, once each. A default exclusion without
// a profile is listed only when the desktop knows it, or could not tell
// (a failed lookup keeps the row). Recommended rows (the default
// exclusions) come first, each group by title in the user's language
// without regard to case; ties keep the ids' code-point order.
std::vector<KeyboardExceptionRowData> keyboardExceptionRows(const vantrel::core::KeyboardConfig& keyboard,
                                                            const platform::DesktopEntrySnapshot& applications);

// The policy a listed application's menu shows: its profile's, else native
// (a listed application without a profile is a default exclusion).
vantrel::core::AppKeyboardPolicy shownKeyboardPolicy(const vantrel::core::KeyboardConfig& keyboard,
                                                     const std::string& bundleID);

} // namespace tervalin::input_settings
