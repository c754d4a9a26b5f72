// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsInstallation.h"

namespace tervalin::testing {

// Creates the installation, prepares its configuration in memory and writes it once; the caller
// owns the result.
std::unique_ptr<app::testing::AppInstallation> installWithSettingsShown(
    const app::testing::AppInstallation::Programs& programs,
    const std::function<void(vantrel::core::VantrelConfig&)>& adjust)
{
    auto installation = std::make_unique<app::testing::AppInstallation>(programs);
    vantrel::core::VantrelConfig config = vantrel::core::VantrelConfig::recommendedWindowsMode();
    config.onboarding.completed = true;
    config.onboarding.version = 1;
    // Calling an empty std::function, the default, would throw. Running after the onboarding
    // fields are set, `adjust` can override them too.
    if (adjust)
        adjust(config);
    installation->writeConfig(config);
    return installation;
}

} // namespace tervalin::testing
