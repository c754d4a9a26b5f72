// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherModel.h"

namespace tervalin::app {

// Takes over the services first, because the four parts are constructed from the services_ member,
// not from the parameter.
LauncherModel::LauncherModel(VantrelSettingsModel& model, LauncherServices services)
    : services_(std::move(services)), catalogue_(model, services_), fileSearch_(model, services_),
      items_(model, services_), power_(model, services_)
{
}

} // namespace tervalin::app
