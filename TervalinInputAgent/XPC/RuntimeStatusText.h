// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/EventSourceStatus.h"

#include <string>

namespace tervalin::input_agent {

// How the health record names the event tap's state for the user: "event
// tap running", "event tap failed: <reason>" and so on.
std::string runtimeStatusText(const vantrel::core::EventSourceStatus& status);

} // namespace tervalin::input_agent
