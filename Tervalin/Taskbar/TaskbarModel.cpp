// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarModel.h"

namespace tervalin::app {

// Moves the services in first, because every part is built on that member, and builds the actions
// after the window list and previews they use.
TaskbarModel::TaskbarModel(VantrelSettingsModel& model, TaskbarServices services)
    : services_(std::move(services)), windowList_(model, services_), previews_(model, services_),
      actions_(model, services_, windowList_, previews_), clipboardPath_(model, services_)
{
    windowList_.setListAppliedHandler([this] { actions_.refreshTaskbarAppMenuActions(std::nullopt); });
}

} // namespace tervalin::app
