// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/PointerConfig.h"

#include "VantrelCore/Config/SectionCoding.h"

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

// Looks up, clamps and converts pointer settings to and from JSON. Decoding runs from the section
// to the class defaults and device entries, and both of those end in the same six-key settings
// decoder. The encoders mirror that path with the same key names, so a key must be changed on both
// sides together. Decoding does not clamp numbers; they keep their stored value until normalized()
// is called, which returns a copy and leaves its object alone.
PointerDeviceSettings PointerDeviceSettings::normalized() const
{
    PointerDeviceSettings copy = *this;
    // For example, 10.0 becomes 4.0, 0.1 becomes 0.25 and NaN becomes 1.0.
    copy.scrollSpeed = pointerMultiplierBounds.normalize(scrollSpeed);
    copy.sensitivity = pointerMultiplierBounds.normalize(sensitivity);
    return copy;
}

// A device entry replaces the class defaults as a whole; fields are not merged. The result refers
// into this config, so it must not outlive the config or the map entry it came from.
const PointerDeviceSettings& PointerConfig::settings(const PointerDeviceSignature& signature) const
{
    // The key is stableID alone, so a changed product name or transport still finds the entry.
    if (auto entry = perDevice.find(signature.stableID); entry != perDevice.end())
        return entry->second;
    return defaults[signature.deviceClass];
}

PointerDeviceSettings decodePointerDeviceSettings(const Reader& reader)
{
    reader.object();
    PointerDeviceSettings settings;
    settings.scrollDirection = decodeCase<ScrollDirection>(reader.member("scrollDirection"));
    settings.scrollSpeed = reader.member("scrollSpeed").number();
    settings.horizontalScrollReversed = reader.member("horizontalScrollReversed").boolean();
    settings.steppedScrolling = reader.member("steppedScrolling").boolean();
    settings.flatPointer = reader.member("flatPointer").boolean();
    settings.sensitivity = reader.member("sensitivity").number();
    return settings;
}

PointerDefaults decodePointerDefaults(const Reader& reader)
{
    reader.object();
    PointerDefaults defaults;
    defaults.mouse = decodePointerDeviceSettings(reader.member("mouse"));
    defaults.trackpad = decodePointerDeviceSettings(reader.member("trackpad"));
    return defaults;
}

PointerConfig decodePointerConfig(const Reader& reader)
{
    reader.object();
    PointerConfig config;
    // Read without decodeLenient, unlike the members below, so a missing key is not replaced by
    // the initialiser.
    config.defaults = decodePointerDefaults(reader.member("defaults"));
    // A missing map stays empty, but each entry in a present map goes through the strict settings
    // decoder.
    decodeLenient(reader.member("perDevice"), config.perDevice,
                  [](const Reader& map) { return decodeMap(map, decodePointerDeviceSettings); });
    decodeLenient(reader.member("knownDevices"), config.knownDevices,
                  [](const Reader& list) { return decodeList(list, decodePointerDeviceRecord); });
    decodeLenient(reader.member("enabled"), config.enabled, decodeBool);
    return config;
}

Value encode(const PointerDeviceSettings& settings)
{
    Object object;
    object.emplace("scrollDirection", encodeCase(settings.scrollDirection));
    object.emplace("scrollSpeed", settings.scrollSpeed);
    object.emplace("horizontalScrollReversed", settings.horizontalScrollReversed);
    object.emplace("steppedScrolling", settings.steppedScrolling);
    object.emplace("flatPointer", settings.flatPointer);
    object.emplace("sensitivity", settings.sensitivity);
    return object;
}

Value encode(const PointerDefaults& defaults)
{
    Object object;
    object.emplace("mouse", encode(defaults.mouse));
    object.emplace("trackpad", encode(defaults.trackpad));
    return object;
}

Value encode(const PointerConfig& config)
{
    Object object;
    object.emplace("defaults", encode(config.defaults));
    // encode is overloaded, so its bare name could not be deduced as a template argument; the
    // lambda selects the overload. An empty map is still written, as an empty object.
    object.emplace("perDevice",
                   encodeMap(config.perDevice, [](const PointerDeviceSettings& settings) { return encode(settings); }));
    object.emplace("knownDevices",
                   encodeList(config.knownDevices, [](const PointerDeviceRecord& record) { return encode(record); }));
    object.emplace("enabled", config.enabled);
    return object;
}

} // namespace vantrel::core
