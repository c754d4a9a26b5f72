// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/SnipServices.h"

#include "Platform/Json/JsonValue.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tervalin::app {

// The windows the picker offers, read once from the window list (front to
// back, on-screen windows without the desktop's own): ordinary windows and
// dialogs (layer 0) of other processes, at least 40 × 40 points. An entry
// that lacks its number, owner, layer or a whole frame is left out; a list
// that is not a list of dictionaries offers nothing.
std::vector<PickableWindow> pickableWindows(const std::optional<platform::json::Value>& windowList,
                                            std::int64_t ownProcess);

// The frontmost of `candidates` whose frame holds `pointer` (desktop
// points); none over no candidate.
std::optional<PickableWindow> frontmostWindowAt(const std::vector<PickableWindow>& candidates,
                                                vantrel::core::Point pointer);

} // namespace tervalin::app
