// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/TaskbarConfig.h"

#include "VantrelCore/Config/SectionCoding.h"

#include <algorithm>

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

namespace {

// Display mode and position are read as free text, so that a value written
// by a release with more placements still loads: an unknown display mode is
// the main display, an unknown position the bottom edge.
TaskbarDisplayMode decodeDisplayMode(const Reader& reader)
{
    // The match is exact, so "everydisplay" also gives mainDisplay.
    return reader.string() == "everyDisplay" ? TaskbarDisplayMode::everyDisplay : TaskbarDisplayMode::mainDisplay;
}

// "bottom" has no test of its own and takes the same last return as an unknown text such as "top".
// A new placement therefore needs a branch here as well as a CaseNames entry, or it would be
// written by name and read back as bottom.
TaskbarPosition decodePosition(const Reader& reader)
{
    std::string text = reader.string();
    if (text == "left")
        return TaskbarPosition::left;
    if (text == "right")
        return TaskbarPosition::right;
    return TaskbarPosition::bottom;
}

} // namespace

// Every field starts at its member initialiser, and decodeLenient gets that field together with
// the decoder for its type. A new field needs a line here and a matching one in encode, under the
// same key.
TaskbarConfig decodeTaskbarConfig(const Reader& reader)
{
    reader.object();
    // A present object without `pinned`, `order` or `didSeedDefaultPins`
    // predates the seeded file-manager pin: the defaults (empty, not yet
    // seeded) stand for them.
    TaskbarConfig config;
    decodeLenient(reader.member("enabled"), config.enabled, decodeBool);
    decodeLenient(reader.member("clickBehavior"), config.clickBehavior, decodeCase<TaskbarClickBehavior>);
    decodeLenient(reader.member("showLabels"), config.showLabels, decodeBool);
    decodeLenient(reader.member("groupWindows"), config.groupWindows, decodeBool);
    decodeLenient(reader.member("pinned"), config.pinned, decodeStringList);
    decodeLenient(reader.member("order"), config.order, decodeStringList);
    decodeLenient(reader.member("didSeedDefaultPins"), config.didSeedDefaultPins, decodeBool);
    decodeLenient(reader.member("hoverPreview"), config.hoverPreview, decodeBool);
    decodeLenient(reader.member("surface"), config.surface, decodeCase<TaskbarSurface>);
    decodeLenient(reader.member("displayMode"), config.displayMode, decodeDisplayMode);
    decodeLenient(reader.member("position"), config.position, decodePosition);
    decodeLenient(reader.member("tint"), config.tint, decodeCase<TaskbarTint>);
    decodeLenient(reader.member("tintColor"), config.tintColor, decodeRGBAColor);
    decodeLenient(reader.member("tintColor2"), config.tintColor2, decodeRGBAColor);
    // The number is not compared with taskbarTintStrengthBounds in this function.
    decodeLenient(reader.member("tintStrength"), config.tintStrength, decodeDouble);
    decodeLenient(reader.member("hideMacOSDock"), config.hideMacOSDock, decodeBool);
    return config;
}

// Writes all sixteen keys, including those still at their defaults, so the seeding flag is stored
// explicitly next to the lists it guards.
Value encode(const TaskbarConfig& config)
{
    Object object;
    object.emplace("enabled", config.enabled);
    object.emplace("clickBehavior", encodeCase(config.clickBehavior));
    object.emplace("showLabels", config.showLabels);
    object.emplace("groupWindows", config.groupWindows);
    object.emplace("pinned", encodeStringList(config.pinned));
    object.emplace("order", encodeStringList(config.order));
    object.emplace("didSeedDefaultPins", config.didSeedDefaultPins);
    object.emplace("hoverPreview", config.hoverPreview);
    object.emplace("surface", encodeCase(config.surface));
    object.emplace("displayMode", encodeCase(config.displayMode));
    object.emplace("position", encodeCase(config.position));
    object.emplace("tint", encodeCase(config.tint));
    object.emplace("tintColor", encode(config.tintColor));
    object.emplace("tintColor2", encode(config.tintColor2));
    object.emplace("tintStrength", config.tintStrength);
    object.emplace("hideMacOSDock", config.hideMacOSDock);
    return object;
}

// Works on its own copy, so the caller has to keep the returned value. Call it only once the file
// manager is known: an empty ID would be appended like any other, and the flag would then block a
// second attempt.
TaskbarConfig seedingDefaultTaskbarPins(TaskbarConfig config, std::string_view fileManagerID)
{
    // The flag decides, not the lists, so a file manager the user has unpinned stays unpinned.
    if (config.didSeedDefaultPins)
        return config;
    // Each list is checked by itself. With pinned {"a"} and order {"files", "a"}, seeding "files"
    // gives pinned {"a", "files"} and leaves order as it was.
    auto appendFileManager = [fileManagerID](std::vector<std::string>& keys) {
        if (std::find(keys.begin(), keys.end(), fileManagerID) == keys.end())
            keys.emplace_back(fileManagerID);
    };
    appendFileManager(config.pinned);
    appendFileManager(config.order);
    // Set even when both lists already held the ID, because a later removal must count as the
    // user's choice.
    config.didSeedDefaultPins = true;
    return config;
}

} // namespace vantrel::core
