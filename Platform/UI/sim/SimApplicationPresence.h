// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/ApplicationPresence.h"

#include <vector>

namespace platform {

// Presence for tests: the policy as last set (accessory at first, as the
// application starts), every change in order and the activations counted.
class SimApplicationPresence final : public ApplicationPresence {
public:
    void setActivationPolicy(ActivationPolicy policy) override
    {
        policy_ = policy;
        changes_.push_back(policy);
    }
    ActivationPolicy activationPolicy() const override { return policy_; }
    void activate() override { ++activations_; }
    void setMainMenu(std::vector<Menu> menus) override { mainMenu_ = std::move(menus); }

    const std::vector<ActivationPolicy>& changes() const { return changes_; }
    int activationCount() const { return activations_; }
    const std::vector<Menu>& mainMenu() const { return mainMenu_; }

private:
    ActivationPolicy policy_ = ActivationPolicy::accessory;
    std::vector<ActivationPolicy> changes_;
    int activations_ = 0;
    std::vector<Menu> mainMenu_;
};

} // namespace platform
