// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

namespace tervalin::testing {

// The words of the other operating system that a Linux user must not read
// in Tervalin: its file manager, dock, launcher, search, window overview
// and settings application, its login agents and their property lists,
// application bundles, the menu bar, its modifier keys and their symbol,
// its permission for watching the keyboard, the event tap and its settings'
// addresses. Names are matched as written and as words ("Mac" and "Dock"
// as words, so "Machine" and "Docker" pass), "plist", "bundle", "menu bar",
// "Input Monitoring", "event tap" and "x-apple" in any case, a run of white
// space as one space;
// ".app" only where it ends a name, so that "com.example.app.queue" passes.
std::vector<std::string_view> otherSystemWordsIn(std::string_view text);

} // namespace tervalin::testing
