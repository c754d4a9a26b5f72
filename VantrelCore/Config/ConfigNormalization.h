// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"

#include <string>
#include <vector>

namespace vantrel::core {

// The list without empty strings and without repeats, first occurrence kept,
// in input order. No trimming, no case folding.
std::vector<std::string> stableUniqueIDs(const std::vector<std::string>& ids);

// Applies every clamp and de-duplication of VantrelConfig::normalized() in
// place. Idempotent.
void normalizeConfig(VantrelConfig& config);

} // namespace vantrel::core
