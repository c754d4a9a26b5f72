// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Pasteboard/sim/SimPasteboard.h"

#include "Platform/Pasteboard/PasteboardTypes.h"

#include <algorithm>
#include <sstream>

namespace platform {

// Keeps one list of offers that each write replaces whole and each read searches by type. The
// setters and copy helpers all end in copy, which, like clear, raises the change count by one. The
// text and file readers go through data, so they add to the read count too.
std::vector<std::string> SimPasteboard::types() const
{
    ++contentReads_;
    std::vector<std::string> types;
    for (const auto& offer : offers_) {
        if (std::find(types.begin(), types.end(), offer.type) == types.end())
            types.push_back(offer.type);
    }
    return types;
}

std::optional<std::string> SimPasteboard::data(std::string_view type) const
{
    ++contentReads_;
    // The first offer of a type wins. A type offered without data gives the same empty result as
    // one not offered.
    const auto offer = std::find_if(offers_.begin(), offers_.end(), [&](const Offer& each) { return each.type == type; });
    return offer != offers_.end() ? offer->data : std::nullopt;
}

std::optional<std::string> SimPasteboard::string() const
{
    // The order of plainText decides, not the owner's. Each type tried counts as a read: text
    // offered only as "text/plain" takes three.
    for (const std::string_view type : pasteboardTypes::plainText) {
        if (auto text = data(type))
            return text;
    }
    return std::nullopt;
}

std::vector<std::string> SimPasteboard::fileURLs() const
{
    std::vector<std::string> urls;
    const auto list = data(pasteboardTypes::uriList);
    if (!list)
        return urls;
    std::istringstream lines(*list);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("file://"))
            urls.push_back(line);
    }
    return urls;
}

void SimPasteboard::setString(std::string_view text) { copy({{"text/plain", std::string(text)}}); }

bool SimPasteboard::setImage(std::string_view encodedImage)
{
    copy({{std::string(pasteboardTypes::ownImage), std::string(encodedImage)}});
    return true;
}

void SimPasteboard::copyString(std::string text)
{
    // Braced initialisers are evaluated left to right, so the first offer copies the text before
    // the second moves it away.
    copy({{std::string(pasteboardTypes::plainText.front()), text}, {"text/plain", std::move(text)}});
}

void SimPasteboard::copyFiles(std::vector<std::string> fileURLs, std::optional<std::string> text)
{
    std::string list;
    for (const auto& url : fileURLs)
        list += url + "\r\n";
    std::vector<Offer> offers{{std::string(pasteboardTypes::uriList), std::move(list)}};
    if (text)
        offers.push_back({std::string(pasteboardTypes::plainText.front()), std::move(*text)});
    copy(std::move(offers));
}

void SimPasteboard::copy(std::vector<Offer> offers)
{
    ++changeCount_;
    offers_ = std::move(offers);
}

void SimPasteboard::clear()
{
    ++changeCount_;
    offers_.clear();
}

} // namespace platform
