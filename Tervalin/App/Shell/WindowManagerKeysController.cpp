// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/WindowManagerKeysController.h"

#include "Platform/WindowManagerKeys/ChordSets.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>

namespace tervalin::app {

namespace {

using platform::DefaultsValue;

constexpr std::string_view placeKey = "place";
constexpr std::string_view valueKey = "value";
constexpr std::string_view asideKey = "aside";

std::optional<std::string> stringAt(const DefaultsValue::Dictionary& record, std::string_view key)
{
    const auto found = record.find(key);
    if (found == record.end() || found->second.get<std::string>() == nullptr)
        return std::nullopt;
    return *found->second.get<std::string>();
}

} // namespace

WindowManagerKeysController::WindowManagerKeysController(platform::WindowManagerKeys& keys,
                                                         platform::Defaults& defaults, platform::Scheduler& scheduler,
                                                         std::function<void(std::string)> report)
    : keys_(keys), defaults_(defaults), mainQueue_(scheduler.mainQueue()),
      queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.app.window-manager-keys")), report_(std::move(report))
{
    // An earlier run that ended while it had bindings set aside left the
    // user's values behind: they come back before anything else happens.
    queue_->async([this] { restoreOriginals(); });
}

void WindowManagerKeysController::setOwnedChords(const platform::KeyChordSet& chords, std::function<void()> applied)
{
    queue_->async([this, chords, applied = std::move(applied)] {
        apply(chords);
        if (applied)
            mainQueue_->async(applied);
    });
}

void WindowManagerKeysController::restoreBindings()
{
    queue_->sync([this] {
        restoreOriginals();
        owned_ = {};
    });
}

void WindowManagerKeysController::apply(const platform::KeyChordSet& chords)
{
    if (chords == owned_)
        return;
    // Only chords added (the window agent answers after the input agent):
    // what is set aside stays so, and only the settings that bind a new
    // chord change, so that a setting is not given back and set aside
    // again for nothing. Any other set: the window manager gets back what it
    // had before it gives up the new set, so that only the user's values
    // are ever kept.
    const bool onlyAdded = !owned_.empty() && platform::commonChords(owned_, chords) == owned_;
    platform::KeyChordSet newlyOwned;
    platform::forEachChord(chords, [&](std::uint16_t keyCode, std::uint64_t flags) {
        if (!onlyAdded || !owned_.contains(keyCode, flags))
            newlyOwned.add(keyCode, flags);
    });
    if (!onlyAdded)
        restoreOriginals();
    owned_ = chords;
    reported_.clear();
    if (newlyOwned.empty())
        return;

    const auto found = keys_.settingsBinding(newlyOwned);
    if (!found) {
        report(found.error().message);
        return;
    }
    std::vector<Original> originals = storedOriginals();
    // Settings set aside now, and those set aside before that go further.
    std::vector<Original> added;
    std::vector<Original> further;
    for (const auto& setting : found.value()) {
        const auto kept = std::find_if(originals.begin(), originals.end(),
                                       [&](const Original& original) { return original.place == setting.place; });
        if (kept == originals.end()) {
            added.push_back({setting.place, setting.value, setting.withoutChords});
            continue;
        }
        // What could not be given back stays kept; a setting among it stays
        // as it is, its user's value already kept. One set aside for the
        // chords owned before goes further aside, its user's value still
        // kept, unless the user has changed it since.
        if (!onlyAdded)
            continue;
        if (setting.value != kept->aside)
            kept->value = setting.value;
        kept->aside = setting.withoutChords;
        further.push_back(*kept);
    }
    if (added.empty() && further.empty())
        return;
    originals.insert(originals.end(), added.begin(), added.end());
    // Without the user's values kept, nothing is changed: they could not be
    // given back.
    if (!storeOriginals(originals))
        return;
    const auto setAside = [this](const std::vector<Original>& settings, const std::string& done) {
        for (const Original& original : settings) {
            const auto outcome = keys_.setValue(original.place, original.aside);
            if (!outcome)
                report(outcome.error().message);
            else
                vantrel::core::VantrelLogger::app().notice(done + original.place);
        }
    };
    setAside(added, "Set aside the window manager's shortcut ");
    setAside(further, "Took more chords from the window manager's shortcut ");
    // The window manager reads its settings again after each change, and
    // may drop a key pressed meanwhile: this line says it has read the last.
    vantrel::core::VantrelLogger::app().notice("The window manager's shortcuts are set aside");
}

void WindowManagerKeysController::restoreOriginals()
{
    const std::vector<Original> originals = storedOriginals();
    if (originals.empty())
        return;
    std::vector<Original> remaining;
    for (const Original& original : originals) {
        const auto current = keys_.value(original.place);
        if (!current) {
            // Its window manager's settings cannot be reached now (not its
            // session): kept for a later run.
            vantrel::core::VantrelLogger::app().error("Could not give the window manager's shortcut back: "
                                                      + current.error().message);
            remaining.push_back(original);
            continue;
        }
        // Only what still reads as the application left it goes back; what
        // the user changed since is theirs.
        if (current.value() != original.aside)
            continue;
        const auto outcome = keys_.setValue(original.place, original.value);
        if (!outcome) {
            vantrel::core::VantrelLogger::app().error("Could not give the window manager's shortcut back: "
                                                      + outcome.error().message);
            remaining.push_back(original);
            continue;
        }
        // Given back once it reads back as the user's, not before.
        const auto after = keys_.value(original.place);
        if (!after || after.value() != original.value) {
            vantrel::core::VantrelLogger::app().error("The window manager's shortcut " + original.place
                                                      + " did not read back as given back; it is kept for a later run.");
            remaining.push_back(original);
            continue;
        }
        vantrel::core::VantrelLogger::app().notice("Gave back the window manager's shortcut " + original.place);
    }
    if (!remaining.empty()) {
        storeOriginals(remaining);
        return;
    }
    try {
        defaults_.remove(originalsKey);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not forget the window manager's shortcuts: ")
                                                  + error.what());
    }
}

std::vector<WindowManagerKeysController::Original> WindowManagerKeysController::storedOriginals() const
{
    std::vector<Original> originals;
    const auto stored = defaults_.value(originalsKey);
    const auto* records = stored ? stored->get<DefaultsValue::Array>() : nullptr;
    if (records == nullptr)
        return originals;
    for (const DefaultsValue& item : *records) {
        const auto* record = item.get<DefaultsValue::Dictionary>();
        const auto place = record != nullptr ? stringAt(*record, placeKey) : std::nullopt;
        if (place)
            originals.push_back({*place, stringAt(*record, valueKey), stringAt(*record, asideKey)});
    }
    return originals;
}

bool WindowManagerKeysController::storeOriginals(const std::vector<Original>& originals)
{
    DefaultsValue::Array records;
    for (const Original& original : originals) {
        DefaultsValue::Dictionary record{{std::string(placeKey), original.place}};
        if (original.value)
            record.emplace(std::string(valueKey), *original.value);
        if (original.aside)
            record.emplace(std::string(asideKey), *original.aside);
        records.emplace_back(std::move(record));
    }
    try {
        defaults_.set(std::string(originalsKey), std::move(records));
        return true;
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not keep the window manager's shortcuts: ")
                                                  + error.what());
        return false;
    }
}

void WindowManagerKeysController::report(const std::string& text)
{
    vantrel::core::VantrelLogger::app().error("Window manager shortcuts: " + text);
    if (!report_ || !reported_.insert(text).second)
        return;
    mainQueue_->async([report = report_, text] { report(text); });
}

} // namespace tervalin::app
