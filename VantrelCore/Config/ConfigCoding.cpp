// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/ConfigCoding.h"

#include "VantrelCore/Config/ConfigMigration.h"
#include "VantrelCore/Config/ConfigNormalization.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

ConfigDecodeError::ConfigDecodeError(std::string path, std::string problem)
    : CoreError(path.empty() ? problem : path + ": " + problem)
    , path_(std::move(path))
    , problem_(std::move(problem))
{
}

// Reaches the record's private nested extras; only this file does.
struct VantrelConfigCoding {
    static auto& nestedExtras(VantrelConfig& config) { return config.nestedExtras_; }
    static const auto& nestedExtras(const VantrelConfig& config) { return config.nestedExtras_; }
};

namespace {

// One entry per section, in field order: its key, how a present member
// decodes into the record and how the record's section encodes.
struct SectionCoding {
    std::string_view key;
    void (*decode)(const Reader& member, VantrelConfig& config);
    Value (*encode)(const VantrelConfig& config);
};

template <auto Field, auto Decode>
void decodeSection(const Reader& member, VantrelConfig& config)
{
    config.*Field = Decode(member);
}

template <auto Field>
Value encodeSection(const VantrelConfig& config)
{
    return encode(config.*Field);
}

constexpr std::array<SectionCoding, 13> sectionCodings{{
    {"onboarding", decodeSection<&VantrelConfig::onboarding, decodeOnboardingConfig>,
     encodeSection<&VantrelConfig::onboarding>},
    {"pointer", decodeSection<&VantrelConfig::pointer, decodePointerConfig>, encodeSection<&VantrelConfig::pointer>},
    {"keyboard", decodeSection<&VantrelConfig::keyboard, decodeKeyboardConfig>,
     encodeSection<&VantrelConfig::keyboard>},
    {"altTab", decodeSection<&VantrelConfig::altTab, decodeAltTabConfig>, encodeSection<&VantrelConfig::altTab>},
    {"taskbar", decodeSection<&VantrelConfig::taskbar, decodeTaskbarConfig>, encodeSection<&VantrelConfig::taskbar>},
    {"dock", decodeSection<&VantrelConfig::dock, decodeDockConfig>, encodeSection<&VantrelConfig::dock>},
    {"snapping", decodeSection<&VantrelConfig::snapping, decodeSnappingConfig>,
     encodeSection<&VantrelConfig::snapping>},
    {"launcher", decodeSection<&VantrelConfig::launcher, decodeLauncherConfig>,
     encodeSection<&VantrelConfig::launcher>},
    {"tray", decodeSection<&VantrelConfig::tray, decodeTrayConfig>, encodeSection<&VantrelConfig::tray>},
    {"finder", decodeSection<&VantrelConfig::finder, decodeFinderConfig>, encodeSection<&VantrelConfig::finder>},
    {"appearance", decodeSection<&VantrelConfig::appearance, decodeAppearanceConfig>,
     encodeSection<&VantrelConfig::appearance>},
    {"screenshot", decodeSection<&VantrelConfig::screenshot, decodeScreenshotConfig>,
     encodeSection<&VantrelConfig::screenshot>},
    {"clipboard", decodeSection<&VantrelConfig::clipboard, decodeClipboardConfig>,
     encodeSection<&VantrelConfig::clipboard>},
}};

// Normalisation sorts and de-duplicates the known devices, so the kept
// entries still name the positions and elements of the list as it was read.
// Writing is unaffected (entries with an identity are matched by it), but a
// record saved and read back would capture them at their new positions and
// compare unequal to the one saved. Capturing once more, from what the record
// would write against the normalised sections, gives exactly what that
// reload captures.
void rebasePreservedFields(VantrelConfig& config)
{
    auto& nestedExtras = VantrelConfigCoding::nestedExtras(config);
    for (const auto& section : sectionCodings) {
        auto preserved = nestedExtras.find(section.key);
        if (preserved == nestedExtras.end())
            continue;
        Value baseline = section.encode(config);
        Value written = applyPreservedFields(preserved->second, baseline);
        if (auto rebased = capturePreservedFields(written, baseline))
            preserved->second = std::move(*rebased);
        else
            nestedExtras.erase(preserved);
    }
}

VantrelConfig decodeDocument(const Value& document)
{
    if (!document.isObject())
        throw ConfigDecodeError({}, "the top level is not a JSON object");
    Reader root(document);
    const Object& members = document.asObject();

    VantrelConfig config;
    config.schemaVersion = root.member("schemaVersion").optionalInteger().value_or(1);
    config.windowsMode = root.member("windowsMode").optionalBoolean().value_or(false);
    config.recommendedProfileApplied = root.member("recommendedProfileApplied").optionalBoolean().value_or(false);
    for (const auto& section : sectionCodings) {
        Reader member = root.member(section.key);
        if (!member.isMissing())
            section.decode(member, config);
    }

    for (const auto& [key, value] : members) {
        if (!isKnownTopLevelKey(key))
            config.unknownFields.emplace_hint(config.unknownFields.end(), key, value);
    }

    // Captured against the sections exactly as decoded, before migration and
    // normalisation change them, so each raw element is paired with the
    // element it was decoded into.
    auto& nestedExtras = VantrelConfigCoding::nestedExtras(config);
    for (const auto& section : sectionCodings) {
        const Value* raw = document.find(section.key);
        if (raw == nullptr || raw->isNull())
            continue;
        if (auto preserved = capturePreservedFields(*raw, section.encode(config)))
            nestedExtras.emplace(section.key, std::move(*preserved));
    }

    migrateConfigSchema(config);
    normalizeConfig(config);
    rebasePreservedFields(config);
    return config;
}

// The deepest level of arrays and objects in `value`, itself at `level` (a
// number or text adds none); stops looking once the limit is passed.
std::size_t nestingDepth(const Value& value, std::size_t level)
{
    if (!value.isArray() && !value.isObject())
        return level - 1;
    if (level > maximumConfigDepth)
        return level;
    std::size_t deepest = level;
    if (value.isArray()) {
        for (const Value& element : value.asArray())
            deepest = std::max(deepest, nestingDepth(element, level + 1));
    } else {
        for (const auto& [key, member] : value.asObject())
            deepest = std::max(deepest, nestingDepth(member, level + 1));
    }
    return deepest;
}

} // namespace

VantrelConfig decodeConfigValue(const Value& document)
{
    if (nestingDepth(document, 1) > maximumConfigDepth)
        throw ConfigDecodeError({}, "nested deeper than " + std::to_string(maximumConfigDepth) + " levels");
    try {
        return decodeDocument(document);
    } catch (const platform::json::DecodeError& error) {
        throw ConfigDecodeError(error.path(), error.problem());
    }
}

VantrelConfig decodeConfig(std::string_view jsonBytes)
{
    if (jsonBytes.size() > maximumConfigSize)
        throw ConfigDecodeError({}, "larger than " + std::to_string(maximumConfigSize) + " bytes");
    Value document;
    try {
        document = platform::json::parse(jsonBytes);
    } catch (const platform::json::ParseError& error) {
        throw ConfigDecodeError({}, std::string("not valid JSON: ") + error.what());
    }
    return decodeConfigValue(document);
}

Value encodeConfigValue(const VantrelConfig& config)
{
    Object object;
    object.emplace("schemaVersion", config.schemaVersion);
    object.emplace("windowsMode", config.windowsMode);
    object.emplace("recommendedProfileApplied", config.recommendedProfileApplied);

    const auto& nestedExtras = VantrelConfigCoding::nestedExtras(config);
    for (const auto& section : sectionCodings) {
        Value value = section.encode(config);
        if (auto preserved = nestedExtras.find(section.key); preserved != nestedExtras.end())
            value = applyPreservedFields(preserved->second, std::move(value));
        object.emplace(section.key, std::move(value));
    }

    for (const auto& [key, value] : config.unknownFields) {
        if (!isKnownTopLevelKey(key))
            object.emplace(key, value);
    }
    return object;
}

std::string encodeConfig(const VantrelConfig& config)
{
    return platform::json::write(encodeConfigValue(config), platform::json::WriteStyle::pretty);
}

} // namespace vantrel::core
