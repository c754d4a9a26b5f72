// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDPropertyValue.h"

#include <map>
#include <string>

namespace tervalin::input_agent {

// The device values that the pointer controller replaced: service key (the
// registry entry as decimal text; older files used a device stableID) to HID
// property name to the value as the service reported it.
using PointerOriginals = std::map<std::string, std::map<std::string, platform::HIDPropertyValue>>;

} // namespace tervalin::input_agent
