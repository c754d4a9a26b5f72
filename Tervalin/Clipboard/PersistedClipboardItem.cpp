#include "Tervalin/Clipboard/PersistedClipboardItem.h"

#include "Platform/Foundation/Defaults/Base64.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"

namespace tervalin::app {

namespace json = platform::json;

bool operator==(const PersistedClipboardItem& lhs, const PersistedClipboardItem& rhs)
{
    const bool sameImage = lhs.imagePNG == rhs.imagePNG || (lhs.imagePNG && rhs.imagePNG && *lhs.imagePNG == *rhs.imagePNG);
    return lhs.text == rhs.text && sameImage && lhs.pinned == rhs.pinned && lhs.date == rhs.date;
}

std::string encodePersistedClipboardItems(const std::vector<PersistedClipboardItem>& items)
{
    json::Array array;
    array.reserve(items.size());
    for (const auto& item : items) {
        json::Object object;
        if (item.text)
            object.emplace("text", *item.text);
        if (item.imagePNG)
            object.emplace("imagePNG", platform::base64Encode(*item.imagePNG));
        object.emplace("pinned", item.pinned);
        object.emplace("date", item.date.value_or(0.0));
        array.emplace_back(std::move(object));
    }
    return json::write(json::Value(std::move(array)), json::WriteStyle::compact);
}

std::vector<PersistedClipboardItem> decodePersistedClipboardItems(std::string_view text)
{
    const json::Value document = json::parse(text);
    const json::Reader root(document);
    root.array();
    std::vector<PersistedClipboardItem> items;
    items.reserve(root.size());
    for (std::size_t index = 0; index < root.size(); ++index) {
        const json::Reader record = root.element(index);
        record.object();
        PersistedClipboardItem item;
        item.text = record.member("text").optionalString();
        if (const auto encoded = record.member("imagePNG").optionalStringView()) {
            auto bytes = platform::base64Decode(*encoded);
            if (!bytes)
                record.member("imagePNG").fail("not Base64");
            item.imagePNG = std::make_shared<const std::string>(std::move(*bytes));
        }
        item.pinned = record.member("pinned").boolean();
        item.date = record.member("date").optionalNumber();
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace tervalin::app
