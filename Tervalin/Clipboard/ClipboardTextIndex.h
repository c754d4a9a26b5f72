// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tervalin::app {

// What the history panel needs of a copied text, made once with the item
// (off the main thread when the item comes from a copy), so that a row
// paints and a search runs in a few milliseconds however long the text: a
// copied text may be a 20 MB log.
struct ClipboardTextIndex {
    // The most a row shows: two lines of a narrow panel, cut at a character.
    static constexpr std::size_t rowCharacters = 300;

    // The text's first rowCharacters characters, line breaks and tabs made
    // spaces.
    std::string row;
    // The whole text folded as the search compares it (foldedForSearch).
    std::string folded;
};

std::shared_ptr<const ClipboardTextIndex> makeClipboardTextIndex(std::string_view text);

// At most `characters` characters of UTF-8 text, cut at a character, with
// line breaks and tabs made spaces.
std::string clipboardRowText(std::string_view text, std::size_t characters = ClipboardTextIndex::rowCharacters);

} // namespace tervalin::app
