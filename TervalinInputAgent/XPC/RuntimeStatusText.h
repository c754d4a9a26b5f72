// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/EventSourceStatus.h"

#include <string>

namespace tervalin::input_agent {

// How the health record names the state of the keyboard watch (XInput 2
// raw events and grabs, replayed through XTest) for the user: "keyboard
// watch running on XInput 2 and XTest", "keyboard watch failed: <reason>"
// and so on. The dashboard shows it word for word.
std::string runtimeStatusText(const vantrel::core::EventSourceStatus& status);

} // namespace tervalin::input_agent
