// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Support/AppInstallation.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <functional>
#include <memory>

namespace tervalin::testing {

// The built programs installed as the settings window's end-to-end tests
// start them: Windows Mode's recommended configuration with the onboarding
// completed, so that the settings window shows at launch; `adjust` changes
// the configuration before it is written.
std::unique_ptr<app::testing::AppInstallation> installWithSettingsShown(
    const app::testing::AppInstallation::Programs& programs,
    const std::function<void(vantrel::core::VantrelConfig&)>& adjust = {});

} // namespace tervalin::testing
