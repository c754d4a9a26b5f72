// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardTextIndex.h"

#include "Tervalin/Clipboard/ClipboardSearch.h"

namespace tervalin::app {

// Derives from a copied text the short row to display and the folded form to search, bundled in
// one shared, constant index.
std::string clipboardRowText(std::string_view text, std::size_t characters)
{
    std::string row;
    std::size_t counted = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // With a limit of 2, "aéb" keeps "a" and both bytes of "é", then stops at "b", the third
        // character start.
        const auto byte = static_cast<unsigned char>(text[at]);
        // A character begins at each byte that does not continue one.
        if ((byte & 0xC0) != 0x80 && counted++ == characters)
            break;
        // Replaced byte for byte, so a CR LF pair becomes two spaces.
        row.push_back(byte == '\n' || byte == '\r' || byte == '\t' ? ' ' : static_cast<char>(byte));
    }
    return row;
}

std::shared_ptr<const ClipboardTextIndex> makeClipboardTextIndex(std::string_view text)
{
    return std::make_shared<const ClipboardTextIndex>(ClipboardTextIndex{clipboardRowText(text), foldedForSearch(text)});
}

} // namespace tervalin::app
