// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Store/ConfigStore.h"

#include <mutex>

namespace vantrel::core {

// A configuration held in memory, for tests and previews. Safe to call from
// any thread: both operations finish before they return and never observe a
// half-replaced value. Keeps exactly what it is given (no normalisation) and
// never fails.
class MemoryConfigStore : public ConfigStore {
public:
    explicit MemoryConfigStore(VantrelConfig config);

    VantrelConfig load() override;
    void save(const VantrelConfig& config) override;

private:
    std::mutex mutex_;
    VantrelConfig storedConfig_;
};

} // namespace vantrel::core
