#include "Tervalin/Clipboard/PersistedClipboardItem.h"

#include "Platform/Foundation/Defaults/Base64.h"
#include "Platform/Foundation/Memory/LargePages.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"

namespace tervalin::app {

namespace json = platform::json;

namespace {

// At least what an item's record takes in the file: its members, its image
// as Base64 with every slash escaped (one character in 64, on average; room
// is left for twice that), its text with room for escapes. Too little would
// have the megabytes copied again when the string grows.
std::size_t estimatedSize(const PersistedClipboardItem& item)
{
    constexpr std::size_t members = 128;
    std::size_t size = members;
    if (item.imagePNG) {
        const std::size_t base64 = (item.imagePNG->size() + 2) / 3 * 4;
        size += base64 + base64 / 32;
    }
    if (item.text)
        size += item.text->size() + item.text->size() / 4;
    return size;
}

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
    return encodePersistedClipboardItemsFramed(items, 0, 0);
}

// Written a record at a time into one string reserved up front, the images
// encoded and the texts escaped straight into it: a history of images runs
// to megabytes, which a tree of the document would hold twice over before
// writing them a third time. The members go in the order of their keys, as
// every writer of ours writes them.
std::string encodePersistedClipboardItemsFramed(const std::vector<PersistedClipboardItem>& items, std::size_t before,
                                                std::size_t after)
{
    std::size_t size = before + 2 + after;
    for (const auto& item : items)
        size += estimatedSize(item);
    std::string out = platform::stringRoom(size);
    out.append(before, '\0');
    out += '[';
    for (const auto& item : items) {
        if (&item != &items.front())
            out += ',';
        out += "{\"date\":";
        json::appendCompact(out, json::Value(item.date.value_or(0.0)));
        if (item.imagePNG) {
            out += ",\"imagePNG\":";
            json::appendBase64String(out, *item.imagePNG);
        }
        out += item.pinned ? ",\"pinned\":true" : ",\"pinned\":false";
        if (item.text) {
            out += ",\"text\":";
            json::appendString(out, *item.text);
        }
        out += '}';
    }
    out += ']';
    return out;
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
