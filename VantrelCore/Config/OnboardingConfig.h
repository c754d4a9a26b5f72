// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <cstdint>

namespace vantrel::core {

// The onboarding section ("onboarding"). Strict: both keys are required.
struct OnboardingConfig {
    bool completed = false;
    // Version of the onboarding flow the record refers to.
    std::int64_t version = 1;

    bool operator==(const OnboardingConfig&) const = default;
};

OnboardingConfig decodeOnboardingConfig(const platform::json::Reader& reader);
platform::json::Value encode(const OnboardingConfig& config);

} // namespace vantrel::core
