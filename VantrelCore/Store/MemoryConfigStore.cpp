// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/MemoryConfigStore.h"

#include <utility>

namespace vantrel::core {

MemoryConfigStore::MemoryConfigStore(VantrelConfig config) : storedConfig_(std::move(config)) {}

VantrelConfig MemoryConfigStore::load()
{
    const std::lock_guard lock(mutex_);
    return storedConfig_;
}

void MemoryConfigStore::save(const VantrelConfig& config)
{
    // Copy in, and let go of the old value, outside the lock so a large
    // record does not hold up readers.
    VantrelConfig replacement = config;
    const std::lock_guard lock(mutex_);
    std::swap(storedConfig_, replacement);
}

} // namespace vantrel::core
