// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonValue.h"

namespace vantrel::core {

// Configuration members this release does not know are held as generic JSON.
// The platform value keeps integers exact (a 64-bit identifier written by a
// newer release must come back unchanged) and compares numbers by value.
using JSONValue = platform::json::Value;
using JSONObject = platform::json::Object;
using JSONArray = platform::json::Array;

} // namespace vantrel::core
