// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/PermissionGuidePhase.h"
#include "Tervalin/Settings/PermissionGuideKind.h"

#include <string>
#include <string_view>
#include <vector>

namespace tervalin::input_settings {

// The guide's words for each kind: on X11 there is nothing to grant, so the
// guide says what the session has to offer, lets the helpers check, and
// says what to look at when it does not.
std::string_view guideTitle(settings::PermissionGuideKind kind);
std::string_view guideExplanation(settings::PermissionGuideKind kind);
std::string_view guideSymbol(settings::PermissionGuideKind kind);
std::string statusText(settings::PermissionGuideKind kind, PermissionGuidePhase phase);
// What to check when it stays missing, in order.
const std::vector<std::string_view>& manualSteps(settings::PermissionGuideKind kind);

inline constexpr std::string_view manualStepsTitle = "Still missing? Check the session";

} // namespace tervalin::input_settings
