// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardHotKey.h"

#include <vector>

namespace vantrel::core {

// What speaks against a chord as the kill switch; empty when it is fine. A
// kill switch has to be hard to press by accident (two of control, option
// and command), and a bare Control chord of an editing letter would also
// take that letter's Control+key away from the user.
std::vector<KeyboardHotKeyValidationIssue> validateKillSwitch(const KeyboardHotKey& hotKey);

} // namespace vantrel::core
