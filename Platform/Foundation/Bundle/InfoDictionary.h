// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The keys of a bundle's information dictionary that programs read.
struct InfoDictionaryKey {
    InfoDictionaryKey() = delete;

    static constexpr std::string_view bundleIdentifier = "CFBundleIdentifier";
    // The release the user sees, e.g. "1.2.0".
    static constexpr std::string_view shortVersionString = "CFBundleShortVersionString";
    // The build of that release.
    static constexpr std::string_view bundleVersion = "CFBundleVersion";
};

// A bundle's information dictionary, the Contents/Info.plist beside the
// bundle's MacOS folder, as far as programs read it here: the text entries
// at the top of the dictionary. The file is an XML property list,
//   <plist version="1.0"><dict><key>K</key><string>V</string>...</dict></plist>
// Entries of other kinds (numbers, Booleans, arrays, nested dictionaries)
// are passed over, so a key holding one of them has no text.
class InfoDictionary {
public:
    static constexpr std::string_view fileName = "Info.plist";

    // The empty dictionary: every key without text.
    InfoDictionary() = default;

    // The text entries of `propertyList`; the empty dictionary when it is
    // not an XML property list with a dictionary at its top, or is cut off.
    static InfoDictionary parse(std::string_view propertyList);

    // The key's text; nothing when the key is missing or holds another kind.
    std::optional<std::string> string(std::string_view key) const;

    bool operator==(const InfoDictionary&) const = default;

private:
    std::map<std::string, std::string, std::less<>> strings_;
};

} // namespace platform
