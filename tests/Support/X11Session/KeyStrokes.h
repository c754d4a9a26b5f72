// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace tervalin::testing {

// Key by key what a recorder's client got: press or release, and the keysym
// of the key's first level.
using Strokes = std::vector<std::pair<bool, std::uint32_t>>;

Strokes strokes(const std::filesystem::path& log);
Strokes operator+(Strokes first, const Strokes& second);

// The key typed after everything a test judges, which no rule names.
extern const Strokes lastKey;

// Types the last key and waits until the client has it: whatever the keys
// typed before it came to, it reached the client before the last key, so
// the log is whole up to it. Every last key typed before, also within
// a text, must have reached the client by then, or it may be taken for
// this one. `site`: where the caller waits.
//
// Only once nothing posts keys any more: the input agent (or whatever else
// posts them) has ended and the X server has let go of its connection,
// which it does once it has carried out all that the connection sent.
// Typed while the agent runs, the key is ordered only behind what reached
// the server before it: a stroke the agent posts a moment later lands
// after it, where no look at the log up to it finds it; and a stroke the
// agent posts while it holds the last key back goes into the frozen
// keyboard's queue behind it.
bool typeLastKey(X11SessionInput& input, const std::filesystem::path& log, WaitSite site = {});

} // namespace tervalin::testing
