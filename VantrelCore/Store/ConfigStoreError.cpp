// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/ConfigStoreError.h"

#include <string>
#include <utility>

namespace vantrel::core {

namespace {

// Composes the message that ConfigStoreError passes to its CoreError base, naming the backup's
// path only when there is a backup.
std::string describe(ConfigStoreError::Kind kind, const std::filesystem::path& backupURL)
{
    switch (kind) {
    case ConfigStoreError::Kind::corruptConfigBackedUp: return "corruptConfigBackedUp: " + backupURL.string();
    case ConfigStoreError::Kind::corruptConfig: return "corruptConfig";
    }
    return "unknown";
}

} // namespace

// The base is initialised before the members, so describe reads backupURL before it is moved from.
ConfigStoreError::ConfigStoreError(Kind kind, std::filesystem::path backupURL)
    : CoreError(describe(kind, backupURL)), kind_(kind), backupURL_(std::move(backupURL))
{
}

} // namespace vantrel::core
