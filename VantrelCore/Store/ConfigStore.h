// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"

namespace vantrel::core {

// Where the configuration is loaded from and saved to. Both operations may
// throw; what they throw is the implementation's to say.
class ConfigStore {
public:
    virtual ~ConfigStore() = default;

    virtual VantrelConfig load() = 0;
    virtual void save(const VantrelConfig& config) = 0;
};

} // namespace vantrel::core
