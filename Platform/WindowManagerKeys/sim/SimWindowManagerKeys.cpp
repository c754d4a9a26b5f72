// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/sim/SimWindowManagerKeys.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace platform {

namespace {

// Keeps a window manager's shortcut settings in memory, with switches that make changes fail or go
// unstored. A setting's text is a comma-separated list of chords, which parseChords reads and
// chord() writes one at a time. settingsBinding splits each setting into the asked chords and the
// text of the rest, which can be handed to setValue. setValue and setValues both go through
// change() under mutex_, and count one reading per call in which a change succeeded.
struct Chord {
    std::uint16_t keyCode = 0;
    std::uint64_t flags = 0;
};

std::vector<Chord> parseChords(const std::string& text)
{
    std::vector<Chord> chords;
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        const auto colon = item.find(':');
        Chord chord;
        // The colon is checked first because both number ranges are measured from it. "8:23" gives
        // flags 8 and key code 23; an item with a missing number or one too large for its type is
        // skipped, and the others still count.
        if (colon == std::string::npos
            || std::from_chars(item.data(), item.data() + colon, chord.flags).ec != std::errc()
            || std::from_chars(item.data() + colon + 1, item.data() + item.size(), chord.keyCode).ec != std::errc())
            continue;
        chords.push_back(chord);
    }
    return chords;
}

SystemSettingError notAdjustable()
{
    return {SystemSettingError::Kind::notAvailable, "The window manager's shortcuts cannot be changed on this desktop."};
}

} // namespace

// The key code comes first in the arguments but last in the text: chord(23, 8) gives "8:23".
std::string SimWindowManagerKeys::chord(std::uint16_t keyCode, std::uint64_t flags)
{
    return std::to_string(flags) + ":" + std::to_string(keyCode);
}

void SimWindowManagerKeys::setAdjustable(bool adjustable)
{
    std::lock_guard lock(mutex_);
    adjustable_ = adjustable;
}

void SimWindowManagerKeys::refuseChanges(bool refuse)
{
    std::lock_guard lock(mutex_);
    refusing_ = refuse;
}

void SimWindowManagerKeys::dropChanges(bool drop)
{
    std::lock_guard lock(mutex_);
    dropping_ = drop;
}

void SimWindowManagerKeys::addSetting(std::string place, std::string defaultValue, std::optional<std::string> value)
{
    std::lock_guard lock(mutex_);
    // Adding a place again replaces both its default and its value.
    settings_.insert_or_assign(std::move(place), Setting{std::move(defaultValue), std::move(value)});
}

void SimWindowManagerKeys::setStoredValue(const std::string& place, std::optional<std::string> value)
{
    std::lock_guard lock(mutex_);
    // An unknown place is ignored. This bypasses the switches and counts neither a change nor a
    // reading.
    if (const auto found = settings_.find(place); found != settings_.end())
        found->second.value = std::move(value);
}

std::optional<std::string> SimWindowManagerKeys::storedValue(const std::string& place) const
{
    std::lock_guard lock(mutex_);
    const auto found = settings_.find(place);
    // None stands both for an unknown place and for a setting that follows its default.
    return found == settings_.end() ? std::nullopt : found->second.value;
}

int SimWindowManagerKeys::changes() const
{
    std::lock_guard lock(mutex_);
    return changes_;
}

SystemSettingResult<std::vector<WindowManagerKeySetting>> SimWindowManagerKeys::settingsBinding(const KeyChordSet& chords)
{
    std::lock_guard lock(mutex_);
    if (!adjustable_)
        return notAdjustable();
    std::vector<WindowManagerKeySetting> found;
    for (const auto& [place, setting] : settings_) {
        KeyChordSet bound;
        std::string kept;
        // With "8:23,12:23" stored and only flags 8 with key code 23 asked for, `bound` gets that
        // chord and `kept` becomes "12:23". The default is parsed only when no value is stored.
        for (const Chord& chord : parseChords(setting.value.value_or(setting.defaultValue))) {
            if (chords.contains(chord.keyCode, chord.flags)) {
                bound.add(chord.keyCode, chord.flags);
                continue;
            }
            // The class name is needed because the loop variable hides the method chord().
            kept += (kept.empty() ? "" : ",") + SimWindowManagerKeys::chord(chord.keyCode, chord.flags);
        }
        if (!bound.empty())
            found.push_back({place, setting.value, kept, bound});
    }
    return found;
}

SystemSettingResult<std::optional<std::string>> SimWindowManagerKeys::value(const std::string& place)
{
    std::lock_guard lock(mutex_);
    if (!adjustable_)
        return notAdjustable();
    const auto found = settings_.find(place);
    if (found == settings_.end())
        return SystemSettingError{SystemSettingError::Kind::refused, "The window manager has no setting " + place + "."};
    // None is passed on as it is, so the caller can tell a setting left at its default from one
    // with a stored value.
    return found->second.value;
}

int SimWindowManagerKeys::readings() const
{
    std::lock_guard lock(mutex_);
    return readings_;
}

SystemSettingOutcome SimWindowManagerKeys::setValue(const std::string& place, const std::optional<std::string>& value)
{
    std::lock_guard lock(mutex_);
    auto outcome = change(place, value);
    if (outcome)
        ++readings_;
    return outcome;
}

std::vector<SystemSettingOutcome> SimWindowManagerKeys::setValues(const std::vector<WindowManagerKeyChange>& changes)
{
    std::lock_guard lock(mutex_);
    std::vector<SystemSettingOutcome> outcomes;
    bool changed = false;
    // A failed change does not stop the later ones, and outcomes keep the order of the changes. Of
    // three changes with one refused, changes_ grows by two and readings_ by one.
    for (const WindowManagerKeyChange& each : changes) {
        outcomes.push_back(change(each.place, each.value));
        changed |= outcomes.back().ok();
    }
    if (changed)
        ++readings_;
    return outcomes;
}

// The caller must hold mutex_; locking it again here would deadlock, as std::mutex is not
// recursive.
SystemSettingOutcome SimWindowManagerKeys::change(const std::string& place, const std::optional<std::string>& value)
{
    if (!adjustable_)
        return notAdjustable();
    const auto found = settings_.find(place);
    if (found == settings_.end() || refusing_)
        return SystemSettingError{SystemSettingError::Kind::refused,
                                  "The window manager's shortcut " + place + " cannot be changed: it is locked."};
    // While dropping, the change still reports success and is counted, but the old value stays,
    // which only reading it back reveals.
    if (!dropping_)
        found->second.value = value;
    ++changes_;
    return SystemSettingDone{};
}

} // namespace platform
