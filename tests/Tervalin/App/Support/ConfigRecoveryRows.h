// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Support/AppWorld.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// One way the stored configuration can be found at launch, with what the
// application must make of it.
struct RecoveryRow {
    const char* name;
    std::function<void(AppWorld&)> prepare;
    // The text, "{copy}" standing for the damaged file's copy.
    std::optional<std::string> message;
    bool windowsMode;
    bool persistenceAllowed;
};

// Every row of the load's recovery: readable, damaged with and without a
// readable last good copy, damaged and impossible to copy, unreadable.
std::vector<RecoveryRow> configRecoveryRows();

// The row's text with the name of the copy the load made in `world`, which
// must have made exactly one when the text names it; none when the row has
// no text.
std::optional<std::string> expectedRecoveryText(const RecoveryRow& row, const AppWorld& world);

// The row's name as a test's name.
std::string recoveryRowName(const RecoveryRow& row);

} // namespace tervalin::app::testing
