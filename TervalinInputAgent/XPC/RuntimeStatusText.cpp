// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/XPC/RuntimeStatusText.h"

namespace tervalin::input_agent {

std::string runtimeStatusText(const vantrel::core::EventSourceStatus& status)
{
    using Kind = vantrel::core::EventSourceStatus::Kind;
    switch (status.kind()) {
    case Kind::stopped: return "event tap stopped";
    case Kind::running: return "event tap running";
    case Kind::missingPermission: return "event tap missing permission";
    case Kind::tapDisabledByTimeout: return "event tap recovered from timeout";
    case Kind::tapDisabledByUserInput: return "event tap recovered from user-input disable";
    case Kind::failed: return "event tap failed: " + status.message();
    }
    return "event tap stopped";
}

} // namespace tervalin::input_agent
