// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Inventory/ApplicationIcons.h"

namespace tervalin::window_agent {

// Copies the icon names out of one reading of the running applications, keyed by process, so that
// of() answers without asking the desktop again and does not notice applications that start or
// quit later.
ApplicationIcons::ApplicationIcons(const platform::Workspace& workspace)
    : ApplicationIcons(workspace.runningApplications())
{
}

ApplicationIcons::ApplicationIcons(const std::vector<platform::RunningApplication>& running)
{
    // emplace keeps the first application where two share a process identifier.
    for (const auto& application : running)
        icons_.emplace(application.processIdentifier, application.icon.value_or(""));
}

std::optional<std::string> ApplicationIcons::of(pid_t processIdentifier) const
{
    const auto found = icons_.find(processIdentifier);
    if (found == icons_.end())
        return std::nullopt;
    return found->second;
}

} // namespace tervalin::window_agent
