// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"

namespace vantrel::core {

// Brings a record decoded from an older schema to the current one, in place.
// A record at the current schema or a newer one is left entirely unchanged,
// so a newer release's file is written back as it was.
void migrateConfigSchema(VantrelConfig& config);

} // namespace vantrel::core
