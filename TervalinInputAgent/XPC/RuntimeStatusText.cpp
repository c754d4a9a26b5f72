// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/XPC/RuntimeStatusText.h"

namespace tervalin::input_agent {

// Maps each kind of event-source status to a fixed phrase; only the failed kind adds the status's
// own message.
std::string runtimeStatusText(const vantrel::core::EventSourceStatus& status)
{
    using Kind = vantrel::core::EventSourceStatus::Kind;
    switch (status.kind()) {
    case Kind::stopped: return "keyboard watch stopped";
    case Kind::running: return "keyboard watch running on XInput 2 and XTest";
    case Kind::missingPermission: return "keyboard watch missing XInput 2.2 or XTest";
    case Kind::tapDisabledByTimeout: return "keyboard watch recovered from a timeout";
    case Kind::tapDisabledByUserInput: return "keyboard watch recovered after being switched off";
    case Kind::failed: return "keyboard watch failed: " + status.message();
    }
    // Reached only by a value outside the listed kinds. With no default case, compilers can warn
    // when a new kind is not handled.
    return "keyboard watch stopped";
}

} // namespace tervalin::input_agent
