// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/ScreenshotConfig.h"

#include "VantrelCore/Config/SectionCoding.h"

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

namespace {

// Converts the screenshot section to and from JSON. Decoding starts from a default-constructed
// config and overwrites the members that are present, so the initialisers in the struct serve as
// the fallbacks. Optional hot keys go through a pair of helpers that map a missing member to an
// empty optional and an empty optional to no member, which keeps "not set" intact over a save and
// load. Both directions spell out the key names, so they must be changed together.
std::optional<KeyboardHotKey> decodeOptionalHotKey(const Reader& reader)
{
    if (reader.isMissing())
        return std::nullopt;
    // A member that is present must decode as a hot key; a malformed one is not treated as unset
    // here.
    return decodeKeyboardHotKey(reader);
}

void encodeOptionalHotKey(Object& object, const char* key, const std::optional<KeyboardHotKey>& hotKey)
{
    if (hotKey)
        object.emplace(key, encode(*hotKey));
}

} // namespace

ScreenshotConfig decodeScreenshotConfig(const Reader& reader)
{
    reader.object();
    ScreenshotConfig config;
    decodeLenient(reader.member("enabled"), config.enabled, decodeBool);
    // The main hot key is not optional: when the member is missing, the default screenshot key
    // stays in place.
    decodeLenient(reader.member("hotKey"), config.hotKey, decodeKeyboardHotKey);
    config.windowHotKey = decodeOptionalHotKey(reader.member("windowHotKey"));
    config.fullScreenHotKey = decodeOptionalHotKey(reader.member("fullScreenHotKey"));
    config.scrollingHotKey = decodeOptionalHotKey(reader.member("scrollingHotKey"));
    config.lastRegionHotKey = decodeOptionalHotKey(reader.member("lastRegionHotKey"));
    decodeLenient(reader.member("copyToClipboard"), config.copyToClipboard, decodeBool);
    decodeLenient(reader.member("saveToFile"), config.saveToFile, decodeBool);
    config.saveDirectory = reader.member("saveDirectory").optionalString();
    // Naming the enum type picks one instantiation of decodeCase, which can then be passed as a
    // function.
    decodeLenient(reader.member("fileFormat"), config.fileFormat, decodeCase<ScreenshotFormat>);
    decodeLenient(reader.member("openEditor"), config.openEditor, decodeBool);
    // Numbers are stored as read, without applying the declared bounds: a captureDelay of 30 stays
    // 30 here, although its maximum is 10.
    decodeLenient(reader.member("jpegQuality"), config.jpegQuality, decodeDouble);
    decodeLenient(reader.member("captureDelay"), config.captureDelay, decodeDouble);
    decodeLenient(reader.member("autoSaveToLocation"), config.autoSaveToLocation, decodeBool);
    decodeLenient(reader.member("filenameTemplate"), config.filenameTemplate, decodeString);
    decodeLenient(reader.member("captureCursor"), config.captureCursor, decodeBool);
    decodeLenient(reader.member("hideDesktopIcons"), config.hideDesktopIcons, decodeBool);
    return config;
}

// Members that are not optional are written even when they equal their defaults, so a saved
// section keeps its values if an initialiser later changes.
Value encode(const ScreenshotConfig& config)
{
    Object object;
    object.emplace("enabled", config.enabled);
    object.emplace("hotKey", encode(config.hotKey));
    encodeOptionalHotKey(object, "windowHotKey", config.windowHotKey);
    encodeOptionalHotKey(object, "fullScreenHotKey", config.fullScreenHotKey);
    encodeOptionalHotKey(object, "scrollingHotKey", config.scrollingHotKey);
    encodeOptionalHotKey(object, "lastRegionHotKey", config.lastRegionHotKey);
    object.emplace("copyToClipboard", config.copyToClipboard);
    object.emplace("saveToFile", config.saveToFile);
    // An empty string is still a present value and is written; only an empty optional leaves the
    // key out.
    if (config.saveDirectory)
        object.emplace("saveDirectory", *config.saveDirectory);
    object.emplace("fileFormat", encodeCase(config.fileFormat));
    object.emplace("openEditor", config.openEditor);
    object.emplace("jpegQuality", config.jpegQuality);
    object.emplace("captureDelay", config.captureDelay);
    object.emplace("autoSaveToLocation", config.autoSaveToLocation);
    object.emplace("filenameTemplate", config.filenameTemplate);
    object.emplace("captureCursor", config.captureCursor);
    object.emplace("hideDesktopIcons", config.hideDesktopIcons);
    return object;
}

} // namespace vantrel::core
