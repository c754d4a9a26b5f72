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
    queue_->async([this] { restoreOriginals(everyOriginal); });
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
        for (const std::string& place : restoreOriginals(everyOriginal).released)
            bound_.erase(place);
        owned_ = {};
    });
}

void WindowManagerKeysController::apply(const platform::KeyChordSet& chords)
{
    if (chords == owned_)
        return;
    // Only what changes is touched: each change has the window manager read
    // its settings again (openbox its whole file), which takes time and may
    // drop a key pressed meanwhile. A setting set aside for a chord no
    // longer ours goes back, and what is set aside for the chords that stay
    // ours stays so; a chord the window manager never bound costs nothing.
    const platform::KeyChordSet removed = platform::chordsWithout(owned_, chords);
    platform::KeyChordSet newlyOwned = platform::chordsWithout(chords, owned_);
    owned_ = chords;
    reported_.clear();
    std::set<std::string> notGivenBack;
    if (!removed.empty()) {
        const GivingBack back = restoreOriginals([this, &removed](const Original& original) {
            const auto bound = bound_.find(original.place);
            return bound == bound_.end() || !platform::commonChords(bound->second, removed).empty();
        });
        // What they bind again of the chords that stay ours goes aside
        // again; of a setting we know nothing of, any of them may be.
        for (const std::string& place : back.released) {
            const auto bound = bound_.find(place);
            platform::addChords(newlyOwned, bound == bound_.end() ? chords : platform::commonChords(bound->second, chords));
            if (bound != bound_.end())
                bound_.erase(bound);
        }
        notGivenBack = back.failed;
    }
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
            bound_.insert_or_assign(setting.place, setting.chords);
            continue;
        }
        // What could not be given back stays kept; a setting among it stays
        // as it is, its user's value already kept. One set aside for the
        // chords owned before goes further aside, its user's value still
        // kept, unless the user has changed it since.
        if (notGivenBack.contains(setting.place))
            continue;
        if (setting.value != kept->aside)
            kept->value = setting.value;
        kept->aside = setting.withoutChords;
        further.push_back(*kept);
        platform::addChords(bound_[setting.place], setting.chords);
    }
    if (added.empty() && further.empty())
        return;
    originals.insert(originals.end(), added.begin(), added.end());
    // Without the user's values kept, nothing is changed: they could not be
    // given back.
    if (!storeOriginals(originals))
        return;
    // In one change: the window manager reads its settings again once.
    std::vector<platform::WindowManagerKeyChange> changes;
    for (const auto* settings : {&added, &further}) {
        for (const Original& original : *settings)
            changes.push_back({original.place, original.aside});
    }
    const std::vector<platform::SystemSettingOutcome> outcomes = keys_.setValues(changes);
    for (std::size_t index = 0; index < changes.size(); ++index) {
        if (!outcomes[index]) {
            report(outcomes[index].error().message);
            continue;
        }
        vantrel::core::VantrelLogger::app().notice(
            (index < added.size() ? "Set aside the window manager's shortcut "
                                  : "Took more chords from the window manager's shortcut ")
            + changes[index].place);
    }
    // The window manager reads its settings again after each change, and
    // may drop a key pressed meanwhile: this line says it has read the last.
    vantrel::core::VantrelLogger::app().notice("The window manager's shortcuts are set aside");
}

WindowManagerKeysController::GivingBack
WindowManagerKeysController::restoreOriginals(const std::function<bool(const Original&)>& which)
{
    GivingBack back;
    const std::vector<Original> originals = storedOriginals();
    if (originals.empty())
        return back;
    std::vector<Original> remaining;
    std::vector<Original> givingBack;
    const auto keep = [&](const Original& original, const std::string& why) {
        vantrel::core::VantrelLogger::app().error(why);
        remaining.push_back(original);
        back.failed.insert(original.place);
    };
    for (const Original& original : originals) {
        if (!which(original)) {
            remaining.push_back(original);
            continue;
        }
        const auto current = keys_.value(original.place);
        if (!current) {
            // Its window manager's settings cannot be reached now (not its
            // session): kept for a later run.
            keep(original, "Could not give the window manager's shortcut back: " + current.error().message);
            continue;
        }
        // Only what still reads as the application left it goes back; what
        // the user changed since is theirs, and binds what they chose.
        if (current.value() != original.aside) {
            bound_.erase(original.place);
            back.released.push_back(original.place);
            continue;
        }
        givingBack.push_back(original);
    }
    // In one change: the window manager reads its settings again once.
    std::vector<platform::WindowManagerKeyChange> changes;
    for (const Original& original : givingBack)
        changes.push_back({original.place, original.value});
    const std::vector<platform::SystemSettingOutcome> outcomes =
        changes.empty() ? std::vector<platform::SystemSettingOutcome>{} : keys_.setValues(changes);
    for (std::size_t index = 0; index < givingBack.size(); ++index) {
        const Original& original = givingBack[index];
        if (!outcomes[index]) {
            keep(original, "Could not give the window manager's shortcut back: " + outcomes[index].error().message);
            continue;
        }
        // Given back once it reads back as the user's, not before.
        const auto after = keys_.value(original.place);
        if (!after || after.value() != original.value) {
            keep(original, "The window manager's shortcut " + original.place
                               + " did not read back as given back; it is kept for a later run.");
            continue;
        }
        vantrel::core::VantrelLogger::app().notice("Gave back the window manager's shortcut " + original.place);
        back.released.push_back(original.place);
    }
    if (!remaining.empty()) {
        if (remaining.size() != originals.size())
            storeOriginals(remaining);
        return back;
    }
    try {
        defaults_.remove(originalsKey);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not forget the window manager's shortcuts: ")
                                                  + error.what());
    }
    return back;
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
