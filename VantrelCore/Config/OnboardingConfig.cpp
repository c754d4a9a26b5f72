// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/OnboardingConfig.h"

namespace vantrel::core {

// Converts the onboarding section to and from JSON; the two reads fill the struct by position and
// must follow its declaration order.
OnboardingConfig decodeOnboardingConfig(const platform::json::Reader& reader)
{
    reader.object();
    return {reader.member("completed").boolean(), reader.member("version").integer()};
}

platform::json::Value encode(const OnboardingConfig& config)
{
    return platform::json::Object{{"completed", config.completed}, {"version", config.version}};
}

} // namespace vantrel::core
