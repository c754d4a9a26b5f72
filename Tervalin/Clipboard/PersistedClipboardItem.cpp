// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/PersistedClipboardItem.h"

#include "Platform/Foundation/Defaults/Base64.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"

namespace tervalin::app {

namespace json = platform::json;

namespace {

// The text is handed on in pieces of about this size: small enough to stay
// in the cache while it is sealed and written, large enough to keep the
// writes few.
constexpr std::size_t pieceSize = 256 * 1024;

// A string member, also one left in the text.
std::optional<std::string> optionalString(const json::InPlaceDocument& document, const json::Reader& member)
{
    if (!member.isMissing()) {
        if (const auto raw = document.raw(member.value()))
            return json::unescapedString(*raw);
    }
    return member.optionalString();
}

// The bytes of a Base64 member, decoded straight from where it lies in the
// text; nothing when it is missing.
std::optional<std::string> optionalBase64(const json::InPlaceDocument& document, const json::Reader& member)
{
    if (member.isMissing())
        return std::nullopt;
    std::optional<std::string> bytes;
    if (const auto raw = document.raw(member.value())) {
        bytes = platform::base64DecodeWithEscapedSlashes(*raw);
        // Escaped otherwise than our writer does it: read the long way.
        if (!bytes)
            bytes = platform::base64Decode(json::unescapedString(*raw));
    } else {
        bytes = platform::base64Decode(*member.optionalStringView());
    }
    if (!bytes)
        member.fail("not Base64");
    return bytes;
}

} // namespace

bool operator==(const PersistedClipboardItem& lhs, const PersistedClipboardItem& rhs)
{
    const bool sameImage = lhs.imagePNG == rhs.imagePNG || (lhs.imagePNG && rhs.imagePNG && *lhs.imagePNG == *rhs.imagePNG);
    return lhs.text == rhs.text && sameImage && lhs.pinned == rhs.pinned && lhs.date == rhs.date;
}

std::string encodePersistedClipboardItems(const std::vector<PersistedClipboardItem>& items)
{
    std::string text;
    encodePersistedClipboardItems(items, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

// Written a record at a time, the images encoded and the texts escaped
// straight into one piece that is handed on whenever it is full: a history of
// images runs to megabytes, which a tree of the document would hold twice
// over before writing them a third time. The members go in the order of
// their keys, as every writer of ours writes them.
void encodePersistedClipboardItems(const std::vector<PersistedClipboardItem>& items,
                                   const std::function<void(std::string_view)>& piece)
{
    std::string out;
    out.reserve(pieceSize + pieceSize / 4);
    const auto handOnWhenFull = [&] {
        if (out.size() >= pieceSize) {
            piece(out);
            out.clear();
        }
    };
    out += '[';
    for (const auto& item : items) {
        if (&item != &items.front())
            out += ',';
        out += "{\"date\":";
        json::appendCompact(out, json::Value(item.date.value_or(0.0)));
        if (item.imagePNG) {
            out += ",\"imagePNG\":\"";
            platform::base64EncodeWithEscapedSlashes(*item.imagePNG, [&](std::string_view run) {
                out.append(run);
                handOnWhenFull();
            });
            out += '"';
        }
        out += item.pinned ? ",\"pinned\":true" : ",\"pinned\":false";
        if (item.text) {
            out += ",\"text\":";
            json::appendString(out, *item.text);
        }
        out += '}';
        handOnWhenFull();
    }
    out += ']';
    piece(out);
}

std::vector<PersistedClipboardItem> decodePersistedClipboardItems(std::string_view text)
{
    // The images' Base64 is read where it lies in the text.
    const json::InPlaceDocument document(text);
    const json::Reader root(document.root());
    root.array();
    std::vector<PersistedClipboardItem> items;
    items.reserve(root.size());
    for (std::size_t index = 0; index < root.size(); ++index) {
        const json::Reader record = root.element(index);
        record.object();
        PersistedClipboardItem item;
        item.text = optionalString(document, record.member("text"));
        if (auto bytes = optionalBase64(document, record.member("imagePNG")))
            item.imagePNG = std::make_shared<const std::string>(std::move(*bytes));
        item.pinned = record.member("pinned").boolean();
        item.date = record.member("date").optionalNumber();
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace tervalin::app
