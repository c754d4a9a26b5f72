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
// addresses. Each is found in the forms a writer gives it: joined or
// hyphenated ("menubar", "menu-bar", "MacOS"), in the plural ("Menu Bars",
// "Macs") and in other cases, as far as its case tells it from plain English
// ("FINDER" and "LaunchPad", not "finder" or "a spotlight"; "Mac" as written,
// not "MAC"). Names are matched as words ("Mac" and "Dock" as words, so
// "Machine" and "Docker" pass); "plist", "bundle" and "x-apple" also inside
// words; a run of white space is one space; ".app" only where it ends a name,
// so that "com.example.app.queue" passes. Returns each word found as the
// other system writes it.
std::vector<std::string_view> otherSystemWordsIn(std::string_view text);

} // namespace tervalin::testing
