// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Inventory/WindowCandidate.h"

#include "Platform/Desktop/WindowServerList.h"

#include <limits>
#include <string>

namespace tervalin::window_agent {

namespace {

using platform::WindowListKey;
using platform::WindowListRectKey;
using platform::json::Value;

// Entries whose alpha is at or below this are invisible.
constexpr double transparencyCut = 0.05;

// A missing key and a value of another type give the same answer, nothing, so callers need only
// one test.
std::optional<double> numberAt(const Value& dictionary, std::string_view key)
{
    const Value* value = dictionary.find(key);
    if (!value || !value->isNumber())
        return std::nullopt;
    return value->asDouble();
}

// Ids, owners and layers are read through exactInteger instead of as doubles, so that they are not
// rounded.
std::optional<std::int64_t> integerAt(const Value& dictionary, std::string_view key)
{
    const Value* value = dictionary.find(key);
    return value ? value->exactInteger() : std::nullopt;
}

std::optional<std::string> textAt(const Value& dictionary, std::string_view key)
{
    const Value* value = dictionary.find(key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->asString();
}

// All four numbers must be there and both sides above zero; the origin may be negative, as it is
// for a display left of or above the primary one.
std::optional<vantrel::core::Rect> boundsAt(const Value& dictionary)
{
    const Value* bounds = dictionary.find(WindowListKey::bounds);
    if (!bounds || !bounds->isObject())
        return std::nullopt;
    const auto x = numberAt(*bounds, WindowListRectKey::x);
    const auto y = numberAt(*bounds, WindowListRectKey::y);
    const auto width = numberAt(*bounds, WindowListRectKey::width);
    const auto height = numberAt(*bounds, WindowListRectKey::height);
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    return vantrel::core::Rect(*x, *y, *width, *height);
}

} // namespace

// Each entry is tested in two stages. One with a usable number and owner has its number recorded;
// only one that also passes the layer, bounds and alpha tests becomes a candidate. Both lists keep
// the order in which the server gave the entries.
WindowServerSnapshot readWindowServerList(
    const std::optional<Value>& list,
    const std::function<std::optional<platform::RunningApplication>(pid_t)>& applicationOf,
    std::optional<pid_t> frontmostPID)
{
    WindowServerSnapshot snapshot;
    if (!list || !list->isArray())
        return snapshot;
    for (const auto& entry : list->asArray()) {
        if (!entry.isObject())
            continue;
        const auto number = integerAt(entry, WindowListKey::number);
        const auto owner = integerAt(entry, WindowListKey::ownerPID);
        // The ranges are checked before the casts below, which would otherwise turn an oversized
        // value into some other window's id or process.
        if (!number || *number < 0 || *number > std::numeric_limits<std::uint32_t>::max() || !owner ||
            *owner < std::numeric_limits<pid_t>::min() || *owner > std::numeric_limits<pid_t>::max())
            continue;
        // Recorded before the tests that follow, so numbers also holds menus, panels and invisible
        // windows. Made-up ids must keep clear of those as well.
        snapshot.numbers.insert(static_cast<std::uint32_t>(*number));
        const auto layer = integerAt(entry, WindowListKey::layer);
        const auto bounds = boundsAt(entry);
        const auto alpha = numberAt(entry, WindowListKey::alpha);
        // An absent alpha counts as opaque. An alpha of 0.05 is dropped, one of 0.06 is kept.
        if (!layer || *layer != 0 || !bounds || (alpha && *alpha <= transparencyCut))
            continue;

        const auto pid = static_cast<pid_t>(*owner);
        const auto ownerName = textAt(entry, WindowListKey::ownerName);
        const auto name = textAt(entry, WindowListKey::name);
        const Value* onScreenValue = entry.find(WindowListKey::isOnScreen);
        // A missing or mistyped flag counts as off screen.
        const bool onScreen = onScreenValue && onScreenValue->isBool() && onScreenValue->asBool();
        const auto application = applicationOf(pid);
        const auto applicationName = application ? application->localizedName : std::nullopt;

        WindowCandidate candidate;
        candidate.record.windowID = static_cast<std::uint32_t>(*number);
        candidate.record.processID = pid;
        candidate.record.bundleID = application ? application->bundleIdentifier : std::nullopt;
        candidate.record.appName = applicationName.value_or(ownerName.value_or("Unknown App"));
        candidate.hasRealTitle = name && !name->empty();
        // The title falls back from the window's own to the application's name, then the owner's
        // name, then "Window". hasRealTitle remembers whether the first was used, since the text
        // alone no longer tells.
        candidate.record.title = candidate.hasRealTitle ? *name : applicationName.value_or(ownerName.value_or("Window"));
        // Here this means only that the window is off screen; the server's list does not say why.
        candidate.record.isMinimized = !onScreen;
        // This marks every on-screen window of the frontmost process, not just the top one.
        // Without a frontmost process nothing matches.
        candidate.record.isFrontmost = onScreen && frontmostPID == pid;
        candidate.bounds = *bounds;
        (onScreen ? snapshot.onScreen : snapshot.offScreen).push_back(std::move(candidate));
    }
    return snapshot;
}

} // namespace tervalin::window_agent
