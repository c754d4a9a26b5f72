// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/RunningApplication.h"
#include "Platform/Desktop/Workspace.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tervalin::window_agent {

// The icons of the applications running now, read once for a panel's cards
// (the hover preview, Snap Assist, the switcher).
class ApplicationIcons {
public:
    ApplicationIcons() = default;
    explicit ApplicationIcons(const platform::Workspace& workspace);
    // From applications the caller has listed already.
    explicit ApplicationIcons(const std::vector<platform::RunningApplication>& running);

    // The icon name of the process's application (empty when it has none);
    // nothing when no application runs in that process.
    std::optional<std::string> of(pid_t processIdentifier) const;

private:
    std::map<pid_t, std::string> icons_;
};

} // namespace tervalin::window_agent
