// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardCopyReader.h"

#include "Platform/Foundation/Text/CaseFolding.h"
#include "Platform/Images/ImageCoding.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Pasteboard/PasteboardTypes.h"

#include <algorithm>
#include <set>
#include <string>

namespace tervalin::app::clipboardCopy {

namespace {

// Turns what the pasteboard holds into the content of a history item, or into nothing when it
// should not be kept. The work has two halves: offered looks at the listed types and fetches the
// text or the image bytes, and kindOf judges and decodes them without touching the pasteboard
// again. read runs one after the other. The test for concealed content comes first, so the content
// of such a copy is never fetched.
template <typename Names>
bool offersAny(const std::set<std::string, std::less<>>& types, const Names& names)
{
    return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return types.contains(name); });
}

// Any of the ignored types conceals a copy by its mere presence. The password manager hint does so
// only when its data equals concealedHint; other or missing data lets the copy through.
bool isConcealed(const platform::Pasteboard& pasteboard, const std::set<std::string, std::less<>>& types)
{
    if (offersAny(types, ignoredTypes))
        return true;
    if (!types.contains(passwordManagerHint))
        return false;
    const auto hint = pasteboard.data(passwordManagerHint);
    return hint && *hint == concealedHint;
}

std::optional<ClipboardItem::Kind> imageOf(Offer offer, const platform::ImageCoding& images)
{
    const auto size = images.imageSize(offer.imageBytes);
    // The size is tested ahead of decode, so a picture over the limit is never handed to it.
    // Exactly largestImagePixels still passes.
    if (!size || size->pixels() > largestImagePixels)
        return std::nullopt;
    const platform::SharedImage pixels = images.decode(offer.imageBytes);
    if (!pixels)
        return std::nullopt;

    ClipboardImage image;
    image.width = pixels->width;
    image.height = pixels->height;
    // Bytes and type are set together in both branches, so the type names the form actually held.
    // When no PNG can be made, the offered bytes are kept as they came.
    if (auto png = images.pngData(*pixels)) {
        image.encoded = std::make_shared<const std::string>(std::move(*png));
        image.type = std::string(platform::pasteboardTypes::png);
    } else {
        image.encoded = std::make_shared<const std::string>(std::move(offer.imageBytes));
        image.type = std::move(offer.imageType);
    }
    return ClipboardItem::Kind(std::move(image));
}

} // namespace

std::optional<Offer> offered(const platform::Pasteboard& pasteboard)
{
    const std::vector<std::string> listed = pasteboard.types();
    // The transparent std::less<> lets offersAny look up a string_view without building a string
    // for each name.
    const std::set<std::string, std::less<>> types(listed.begin(), listed.end());
    if (isConcealed(pasteboard, types))
        return std::nullopt;
    // Text wins, also when an image is offered as well.
    if (offersAny(types, platform::pasteboardTypes::plainText)) {
        auto text = pasteboard.string();
        // Text that is listed but cannot be had ends the reading here; an image beside it is not
        // tried instead.
        if (!text)
            return std::nullopt;
        return Offer{std::move(text), {}, {}};
    }
    // The order of imageTypes decides which form is taken, not the order in which the pasteboard
    // lists them.
    const auto type = std::find_if(imageTypes.begin(), imageTypes.end(),
                                   [&](std::string_view name) { return types.contains(name); });
    if (type == imageTypes.end())
        return std::nullopt;
    auto data = pasteboard.data(*type);
    if (!data)
        return std::nullopt;
    return Offer{std::nullopt, std::string(*type), std::move(*data)};
}

std::optional<ClipboardItem::Kind> kindOf(Offer offer, const platform::ImageCoding& images)
{
    if (offer.text) {
        // Trimming serves the test alone: "  a " is stored with its spaces.
        if (platform::trimWhiteSpace(*offer.text).empty())
            return std::nullopt;
        return ClipboardItem::Kind(std::move(*offer.text));
    }
    return imageOf(std::move(offer), images);
}

std::optional<ClipboardItem::Kind> read(const platform::Pasteboard& pasteboard, const platform::ImageCoding& images)
{
    auto offer = offered(pasteboard);
    return offer ? kindOf(std::move(*offer), images) : std::nullopt;
}

} // namespace tervalin::app::clipboardCopy
