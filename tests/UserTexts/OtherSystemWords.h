// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

namespace tervalin::testing {

// The words of the other operating system that a Linux user must not read
// in Tervalin: its file manager, dock, login agents and their property
// lists, application bundles, settings application, name and key symbols.
// Names are matched as written ("Finder", "Mac" as a word, so "Machine"
// passes); "plist" and "bundle" in any case; ".app" only where it ends a
// name, so that "com.example.app.queue" passes.
std::vector<std::string_view> otherSystemWordsIn(std::string_view text);

} // namespace tervalin::testing
