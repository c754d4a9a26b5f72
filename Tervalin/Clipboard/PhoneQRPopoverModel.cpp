// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/PhoneQRPopoverModel.h"

#include "Tervalin/Clipboard/ClipboardPanelTexts.h"
#include "Tervalin/Clipboard/ClipboardSearch.h"

#include "Platform/Foundation/Text/CaseFolding.h"

namespace tervalin::app {

// Chooses between the code and the too-long note, and picks the caption from how the text begins.
PhoneQRPopoverModel::Layout PhoneQRPopoverModel::layoutFor(std::string_view text, std::int64_t limit,
                                                           const std::function<bool(std::string_view)>& canMakeCode)
{
    // A text of exactly `limit` bytes passes. Checking the size first spares canMakeCode the
    // oversized texts.
    if (static_cast<std::int64_t>(text.size()) > limit)
        return Layout::tooLong;
    // An empty canMakeCode counts as a code that cannot be made.
    return canMakeCode && canMakeCode(text) ? Layout::code : Layout::tooLong;
}

std::string_view PhoneQRPopoverModel::captionFor(std::string_view text)
{
    // Only the caption looks at the trimmed text, so a link after a blank line still gets the link
    // caption.
    const std::string_view trimmed = platform::trimWhiteSpace(text);
    const bool link = trimmed.starts_with("http://") || trimmed.starts_with("https://");
    return link ? clipboard_texts::linkCaption : clipboard_texts::textCaption;
}

} // namespace tervalin::app
